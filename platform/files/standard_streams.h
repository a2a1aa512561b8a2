// The three standard descriptors, as command-line tools treat them.
#pragma once

#include <string_view>

namespace trivola {

// Done first in main: gives every closed standard descriptor /dev/null, so
// that the first file or connection the program opens (a key file, the X
// display) cannot become its standard error or output; and makes a write
// to a pipe nobody reads (SIGPIPE) or past the file size limit (SIGXFSZ,
// `ulimit -f`) an error to report rather than a signal that ends the
// program without a word, its temporary files left behind.
void prepare_standard_streams();

// Writes "trivola4: MESSAGE" as one line on standard error, every control
// byte in it shown as \xNN (platform/text/escape.h): a message names files, links
// and values the user or the disk gave, and none of them may break the line
// or drive the terminal (retitle it, clear it). Every message of the
// program goes through here.
void print_error(std::string_view message);

// Flushes standard output and error. When a write to either failed, says
// so on standard error ("trivola4: write error: No space left on device")
// and returns 1 for a successful status; a failing status (2 for bad input,
// 255 when graphics could not start) is kept.
int status_after_output(int status);

}  // namespace trivola
