/*
 * Turns the text of a key script into the bytes the game reads as key presses. parse_key_script
 * walks the text once, skipping blanks and '#' comments, and hands each remaining token to
 * append_token, which tries a single character, then 0xNN, then the names in kNamedKeys. The first
 * error ends the parse and discards the codes gathered so far.
 */
#include "shell/key_script.h"

#include <iterator>
#include <utility>

#include "platform/input/key_codes.h"
#include "platform/text/escape.h"
#include "platform/text/utf8.h"

namespace trivola {

namespace {

// Changes ASCII letters only and ignores the locale, so key names match the same way everywhere.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool function_key(const NamedKey& k) { return k.key >= Key::f1 && k.key <= Key::f12; }

// "Keys: F1-F12 Up Down ...": the table's names in its order, a run of
// function keys as its first and last.
std::string key_names_line() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i) {
    // A function key with one on both sides is skipped. For F1 to F12 in order, F1 adds " F1", F2
    // to F11 add nothing and F12 adds "-F12".
    const bool after_one = i > 0 && function_key(kNamedKeys[i]) && function_key(kNamedKeys[i - 1]);
    const bool before_one = i + 1 < std::size(kNamedKeys) && function_key(kNamedKeys[i]) && function_key(kNamedKeys[i + 1]);
    if (after_one && before_one) continue;
    names += after_one ? "-" : " ";
    names += kNamedKeys[i].name;
  }
  return "Keys:" + names + ", one character, or 0xNN.";
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the codes of one token; false when it names no key.
bool append_token(std::string_view token, std::vector<std::uint8_t>& codes) {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    // Space and '#' cannot be written as themselves, since the parser takes them as a separator
    // and a comment; 0x20 and 0x23 stand for them. Case is kept here, so "j" and "J" give
    // different codes.
    if (c > 0x20 && c < 0x7F) {
      codes.push_back(c);
      return true;
    }
    return false;
  }
  // Exactly two digits: "0x1B" gives 1 * 16 + 11 = 27. Only one byte is added, so a key read as 0
  // then a scan code needs a second token for the scan.
  if (token.size() == 4 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    const int hi = hex_value(token[2]), lo = hex_value(token[3]);
    if (hi < 0 || lo < 0) return false;
    codes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    return true;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (!equals_ignoring_case(token, k.name)) continue;
    codes.push_back(k.press.code);
    if (k.press.code == 0) codes.push_back(k.press.scan);
    return true;
  }
  return false;
}

// The length of the UTF-8 sequence starting at text[i], or 0 if invalid.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  char32_t unused;
  return utf8_sequence(text, i, unused);
}

// A token as it can be shown in a message: printable ASCII as is, every
// other byte as \xNN, and not too long.
std::string printable(std::string_view token) {
  std::string out = escape_bytes(token, Escape::non_ascii);
  // Cut after escaping, because one byte can become four characters; 57 plus the dots makes 60.
  if (out.size() > 60) out = out.substr(0, 57) + "...";
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

const std::string kKeyNamesHint = key_names_line();

KeyScript parse_key_script(std::string_view text, const std::string& name) {
  KeyScript result;
  auto fail = [&](std::size_t line, const std::string& what) {
    result.ok = false;
    result.codes.clear();
    result.error = name + ":" + std::to_string(line) + ": " + what;
    return result;
  };
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\0') return fail(line, "NUL byte in the key script");
    if (c == '\n') {
      // The only place lines are counted: comments and tokens both stop in front of the newline
      // and leave it for this branch.
      ++line;
      ++i;
      continue;
    }
    if (is_space(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      // Comments may hold any valid UTF-8 text.
      while (i < text.size() && text[i] != '\n') {
        if (text[i] == '\0') return fail(line, "NUL byte in the key script");
        const std::size_t n = utf8_length(text, i);
        if (n == 0) return fail(line, "invalid UTF-8 in the key script");
        i += n;
      }
      continue;
    }
    // The token has at least one byte, since blanks, '#' and NUL were dealt with above. It ends at
    // a '#', so "F1#go" is F1 followed by a comment.
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != '#' && text[i] != '\0') ++i;
    const std::string_view token = text.substr(start, i - start);
    // Checked before the lookup so that malformed bytes get their own message; a valid non-ASCII
    // character is reported as an unknown key instead.
    for (std::size_t k = 0; k < token.size();) {
      const std::size_t n = utf8_length(token, k);
      if (n == 0) return fail(line, "invalid UTF-8 in the key script");
      k += n;
    }
    if (!append_token(token, result.codes)) {
      // The copy fail returns is dropped, because the hint still has to be added to `result`.
      fail(line, "unknown key '" + printable(token) + "'");
      result.hint = kKeyNamesHint;
      return result;
    }
  }
  // An empty script, or one with only comments, is accepted and gives no codes.
  result.ok = true;
  return result;
}

}  // namespace trivola
