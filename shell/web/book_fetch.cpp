// Level 3's opening book in the browser: fetched from the site's
// level3.book the first time level 3 or the hint needs it, never before,
// so that a page that plays neither loads none of it and the first frame
// waits for nothing. The service worker keeps it for offline play once
// fetched (sw.js). A book that cannot be had is an empty one: level 3 then
// proves what it can within its budget.
#include <emscripten.h>

#include <vector>

#include "game/book.h"

namespace trivola {

namespace {

// clang-format off
// The book's bytes, kept in the module until copied; their size, or -1.
EM_ASYNC_JS(int, page_fetch_book, (), {
  try {
    const response = await fetch('level3.book', { credentials: 'same-origin' });
    if (!response.ok) return -1;
    Module.trivolaBook = new Uint8Array(await response.arrayBuffer());
    return Module.trivolaBook.length;
  } catch (e) {
    return -1;
  }
});

EM_JS(void, page_copy_book, (unsigned char* to), {
  HEAPU8.set(Module.trivolaBook, to);
  delete Module.trivolaBook;
});
// clang-format on

}  // namespace

bool load_book_bytes(std::span<const unsigned char>& bytes) {
  static std::vector<unsigned char> book;
  const int size = page_fetch_book();
  if (size < 0) return false;
  book.resize(static_cast<std::size_t>(size));
  page_copy_book(book.data());
  bytes = book;
  return true;
}

}  // namespace trivola
