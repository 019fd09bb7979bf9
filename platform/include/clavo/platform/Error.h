#pragma once
// Failures are exceptions carrying the system's message text in UTF-8, so a
// file name shows as it is; code-page text is converted as it goes in.
#include <exception>
#include <string>
#include <string_view>

namespace clavo {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& message() const noexcept { return message_; }
  // Callers that add context keep the exception's type and change its text.
  void setMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The families the system tells apart when it catches.
class EReadError : public Exception { using Exception::Exception; };       // stream content
class EStreamError : public Exception { using Exception::Exception; };     // byte stream I/O
class EClassNotFound : public Exception { using Exception::Exception; };   // class registry
class EParserError : public Exception { using Exception::Exception; };     // text form
class EConvertError : public Exception { using Exception::Exception; };    // number text
class EComponentError : public Exception { using Exception::Exception; };  // naming
class EPropertyError : public Exception { using Exception::Exception; };   // property access
class EInvalidOperation : public Exception { using Exception::Exception; };

// Fills %s and %d placeholders in order, as the system's format strings do.
// Only %s, %d and %% are understood; anything else is copied. The arguments
// pass through escapeControls: they often come from files and scripts.
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// Outside text made safe for a message: each control character (below 32,
// and 127) is written as the text form writes it, "#27", so a name cannot
// move a terminal's cursor or spread a message over several lines.
std::string escapeControls(std::string_view text);

}  // namespace clavo
