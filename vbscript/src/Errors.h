#pragma once
// VBScript's error numbers and texts, and the exception that carries a
// script error from where it happens to the engine's reporting.
#include <cstdint>
#include <string>

#include "clavo/com/HResult.h"

namespace clavo::vbscript {

enum ErrorNumber : std::int32_t {
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kArrayFixed = 10,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kOutOfStack = 28,
  kSubNotDefined = 35,
  kPermissionDenied = 70,
  kObjectNotSet = 91,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kCantCreateObject = 429,
  kNoSuchMember = 438,
  kActionNotSupported = 445,
  kNoNamedArgs = 446,
  kArgNotOptional = 449,
  kWrongArgCount = 450,
  kNotACollection = 451,
  kVariableUndefined = 500,
  kIllegalAssignment = 501,
  // Regular expressions (RegExp).
  kRegExpObjectExpected = 5016,
  kRegExpSyntax = 5017,
  kUnexpectedQuantifier = 5018,
  kRegExpExpectedBracket = 5019,
  kRegExpExpectedParen = 5020,
  kRegExpInvalidRange = 5021,
  // Compile errors.
  kSyntaxError = 1002,
  kExpectedColon = 1003,
  kExpectedLParen = 1005,
  kExpectedRParen = 1006,
  kExpectedIdentifier = 1010,
  kExpectedEquals = 1011,
  kExpectedIf = 1012,
  kExpectedTo = 1013,
  kExpectedEnd = 1014,
  kExpectedFunction = 1015,
  kExpectedSub = 1016,
  kExpectedThen = 1017,
  kExpectedWend = 1018,
  kExpectedLoop = 1019,
  kExpectedNext = 1020,
  kExpectedCase = 1021,
  kExpectedSelect = 1022,
  kExpectedExpression = 1023,
  kExpectedStatement = 1024,
  kExpectedEndOfStatement = 1025,
  kExpectedInteger = 1026,
  kExpectedWhileUntil = 1027,
  kExpectedWhileUntilEnd = 1028,
  kExpectedWith = 1029,
  kIdentifierTooLong = 1030,
  kInvalidNumber = 1031,
  kInvalidCharacter = 1032,
  kUnterminatedString = 1033,
  kLoopWithoutDo = 1038,
  kInvalidExit = 1039,
  kInvalidForVariable = 1040,
  kNameRedefined = 1041,
  kMustBeFirstStatement = 1042,
  kParensCallingSub = 1044,
  kExpectedLiteral = 1045,
  kExpectedIn = 1046,
  kUnexpectedNext = 1055,
};

// The text VBScript gives for an error number (Err.Description).
std::u16string errorText(std::int32_t number);
// True for the numbers of compile errors (1001..1099).
inline bool isCompileError(std::int32_t number) { return number > 1000 && number < 1100; }

inline constexpr char16_t kRuntimeSource[] = u"Microsoft VBScript runtime error";
inline constexpr char16_t kCompileSource[] = u"Microsoft VBScript compilation error";

// A script error on its way to Err or to the site.
struct ScriptFailure {
  std::int32_t number = 0;       // Err.Number (a VBScript number, or an HRESULT)
  std::u16string description;    // Err.Description
  std::u16string source;         // Err.Source
  std::u16string detail;         // the name shown after the text: "Type mismatch: 'x'"
  std::int32_t line = -1;        // 0-based; -1 until the statement is known
  std::int32_t column = -1;
  bool interrupted = false;      // budget or InterruptScript: not catchable
};

// Throws a VBScript error with its standard text.
[[noreturn]] void raise(std::int32_t number, std::u16string detail = {});
// Throws a compile error at a position.
[[noreturn]] void raiseCompile(std::int32_t number, std::int32_t line, std::int32_t column);

struct ScriptException {
  ScriptFailure failure;
};

// The VBScript error for a failed IDispatch call or conversion.
ScriptFailure failureFromHResult(com::HRESULT hr, std::u16string detail = {});

}  // namespace clavo::vbscript
