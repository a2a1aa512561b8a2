#include "shell/key_script.h"

#include <utility>

#include "platform/console.h"
#include "platform/text/escape.h"
#include "platform/text/utf8.h"

namespace trivola {

namespace {

struct NamedKey {
  const char* name;
  std::uint8_t scan;  // read as 0 then this; 0 means a one-code key
  std::uint8_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"f1", kF1, 0},     {"f2", kF1 + 1, 0}, {"f3", kF1 + 2, 0}, {"f4", kF1 + 3, 0}, {"f5", kF1 + 4, 0},
    {"f6", kF1 + 5, 0}, {"f7", kF7, 0},     {"f8", kF8, 0},     {"f9", kF1 + 8, 0}, {"f10", kF1 + 9, 0},
    {"f11", 0x85, 0},   {"f12", 0x86, 0},   {"up", 0x48, 0},    {"down", 0x50, 0},  {"left", 0x4B, 0},
    {"right", 0x4D, 0}, {"home", 0x47, 0},  {"end", 0x4F, 0},   {"pgup", 0x49, 0},  {"pgdn", 0x51, 0},
    {"ins", 0x52, 0},   {"del", 0x53, 0},   {"enter", 0, kEnter}, {"esc", 0, 27},   {"tab", 0, 9},
    {"backspace", 0, 8}, {"space", 0, 32},
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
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
    if (c > 0x20 && c < 0x7F) {
      codes.push_back(c);
      return true;
    }
    return false;
  }
  if (token.size() == 4 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    const int hi = hex_value(token[2]), lo = hex_value(token[3]);
    if (hi < 0 || lo < 0) return false;
    codes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    return true;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (!equals_ignoring_case(token, k.name)) continue;
    if (k.scan != 0) {
      codes.push_back(0);
      codes.push_back(k.scan);
    } else {
      codes.push_back(k.code);
    }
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
  if (out.size() > 60) out = out.substr(0, 57) + "...";
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

const char* const kKeyNamesHint =
    "Keys: F1-F12 Up Down Left Right Home End PgUp PgDn Ins Del Enter Esc Tab Backspace Space, "
    "one character, or 0xNN.";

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
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != '#' && text[i] != '\0') ++i;
    const std::string_view token = text.substr(start, i - start);
    for (std::size_t k = 0; k < token.size();) {
      const std::size_t n = utf8_length(token, k);
      if (n == 0) return fail(line, "invalid UTF-8 in the key script");
      k += n;
    }
    if (!append_token(token, result.codes)) {
      fail(line, "unknown key '" + printable(token) + "'");
      result.hint = kKeyNamesHint;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace trivola
