/*
 * Defines VBScript's errors as one X-macro list. Errors.cpp builds errorText from it and this
 * header builds the ErrorNumber enum, so a number and its text come from the same entry. A failure
 * travels as a ScriptFailure inside a thrown ScriptException. raise and raiseCompile build it from
 * a number, and failureFromHResult builds it from a failed call. The engine catches it in run or
 * ParseScriptText and passes it to report, while ErrObject keeps the same fields when the script
 * looks at the error. excepInfoOf gives the COM exception record that both Err.Raise and the site
 * receive.
 */
#pragma once
// VBScript's error numbers and texts, and the exception that carries a
// script error from where it happens to the engine's reporting.
#include <cstdint>
#include <string>

#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

// Every VBScript error this engine raises: its name here, its number and
// the text VBScript gives for it (Err.Description).
#define CLAVO_VBSCRIPT_ERRORS(X)                                                      \
  X(kInvalidCall, 5, u"Invalid procedure call or argument")                           \
  X(kOverflow, 6, u"Overflow")                                                        \
  X(kOutOfMemory, 7, u"Out of memory")                                                \
  X(kSubscriptOutOfRange, 9, u"Subscript out of range")                               \
  X(kArrayFixed, 10, u"This array is fixed or temporarily locked")                    \
  X(kDivisionByZero, 11, u"Division by zero")                                         \
  X(kTypeMismatch, 13, u"Type mismatch")                                              \
  X(kOutOfStringSpace, 14, u"Out of string space")                                    \
  X(kCantPerformOperation, 17, u"Can't perform requested operation")                  \
  X(kOutOfStack, 28, u"Out of stack space")                                           \
  X(kSubNotDefined, 35, u"Sub or Function not defined")                               \
  X(kErrorLoadingDll, 48, u"Error in loading DLL")                                    \
  X(kInternalError, 51, u"Internal error")                                            \
  X(kFileNotFound, 53, u"File not found")                                             \
  X(kPermissionDenied, 70, u"Permission denied")                                      \
  X(kObjectNotSet, 91, u"Object variable not set")                                    \
  X(kForLoopNotInitialized, 92, u"For loop not initialized")                          \
  X(kInvalidUseOfNull, 94, u"Invalid use of Null")                                    \
  X(kObjectRequired, 424, u"Object required")                                         \
  X(kCantCreateObject, 429, u"ActiveX component can't create object")                 \
  X(kNoSuchMember, 438, u"Object doesn't support this property or method")            \
  X(kActionNotSupported, 445, u"Object doesn't support this action")                  \
  X(kNoNamedArgs, 446, u"Object doesn't support named arguments")                     \
  X(kLocaleNotSupported, 447, u"Object doesn't support current locale setting")       \
  X(kArgNotOptional, 449, u"Argument not optional")                                   \
  X(kWrongArgCount, 450, u"Wrong number of arguments or invalid property assignment") \
  X(kNotACollection, 451, u"Object not a collection")                                 \
  X(kUnsupportedType, 458, u"Variable uses an Automation type not supported in VBScript") \
  X(kVariableUndefined, 500, u"Variable is undefined")                                \
  X(kIllegalAssignment, 501, u"Illegal assignment")                                   \
  X(kObjectNotSafe, 502, u"Object not safe for scripting")                            \
  X(kInvalidReference, 505, u"Invalid or unqualified reference")                      \
  X(kClassNotDefined, 506, u"Class not defined")                                      \
  /* Regular expressions (RegExp). */                                                 \
  X(kRegExpObjectExpected, 5016, u"Regular Expression object expected")               \
  X(kRegExpSyntax, 5017, u"Syntax error in regular expression")                       \
  X(kUnexpectedQuantifier, 5018, u"Unexpected quantifier")                            \
  X(kRegExpExpectedBracket, 5019, u"Expected ']' in regular expression")              \
  X(kRegExpExpectedParen, 5020, u"Expected ')' in regular expression")                \
  X(kRegExpInvalidRange, 5021, u"Invalid range in character set")                     \
  /* Compile errors (1001..1099). */                                                  \
  X(kCompileOutOfMemory, 1001, u"Out of memory")                                      \
  X(kSyntaxError, 1002, u"Syntax error")                                              \
  X(kExpectedColon, 1003, u"Expected ':'")                                            \
  X(kExpectedLParen, 1005, u"Expected '('")                                           \
  X(kExpectedRParen, 1006, u"Expected ')'")                                           \
  X(kExpectedRBracket, 1007, u"Expected ']'")                                         \
  X(kExpectedIdentifier, 1010, u"Expected identifier")                                \
  X(kExpectedEquals, 1011, u"Expected '='")                                           \
  X(kExpectedIf, 1012, u"Expected 'If'")                                              \
  X(kExpectedTo, 1013, u"Expected 'To'")                                              \
  X(kExpectedEnd, 1014, u"Expected 'End'")                                            \
  X(kExpectedFunction, 1015, u"Expected 'Function'")                                  \
  X(kExpectedSub, 1016, u"Expected 'Sub'")                                            \
  X(kExpectedThen, 1017, u"Expected 'Then'")                                          \
  X(kExpectedWend, 1018, u"Expected 'Wend'")                                          \
  X(kExpectedLoop, 1019, u"Expected 'Loop'")                                          \
  X(kExpectedNext, 1020, u"Expected 'Next'")                                          \
  X(kExpectedCase, 1021, u"Expected 'Case'")                                          \
  X(kExpectedSelect, 1022, u"Expected 'Select'")                                      \
  X(kExpectedExpression, 1023, u"Expected expression")                                \
  X(kExpectedStatement, 1024, u"Expected statement")                                  \
  X(kExpectedEndOfStatement, 1025, u"Expected end of statement")                      \
  X(kExpectedInteger, 1026, u"Expected integer constant")                             \
  X(kExpectedWhileUntil, 1027, u"Expected 'While' or 'Until'")                        \
  X(kExpectedWhileUntilEnd, 1028, u"Expected 'While', 'Until' or end of statement")   \
  X(kExpectedWith, 1029, u"Expected 'With'")                                          \
  X(kIdentifierTooLong, 1030, u"Identifier too long")                                 \
  X(kInvalidNumber, 1031, u"Invalid number")                                          \
  X(kInvalidCharacter, 1032, u"Invalid character")                                    \
  X(kUnterminatedString, 1033, u"Unterminated string constant")                       \
  X(kUnterminatedComment, 1034, u"Unterminated comment")                              \
  X(kInvalidUseOfMe, 1037, u"Invalid use of 'Me' keyword")                            \
  X(kLoopWithoutDo, 1038, u"'loop' without 'do'")                                     \
  X(kInvalidExit, 1039, u"Invalid 'exit' statement")                                  \
  X(kInvalidForVariable, 1040, u"Invalid 'for' loop control variable")                \
  X(kNameRedefined, 1041, u"Name redefined")                                          \
  X(kMustBeFirstStatement, 1042, u"Must be first statement on the line")              \
  X(kParensCallingSub, 1044, u"Cannot use parentheses when calling a Sub")            \
  X(kExpectedLiteral, 1045, u"Expected literal constant")                             \
  X(kExpectedIn, 1046, u"Expected 'In'")                                              \
  X(kExpectedClass, 1047, u"Expected 'Class'")                                        \
  X(kExpectedLetSetGet, 1049, u"Expected Let or Set or Get in property declaration")  \
  X(kExpectedProperty, 1050, u"Expected 'Property'")                                  \
  X(kUnexpectedNext, 1055, u"Unexpected 'Next'")

// Each list entry becomes an enumerator with its number, so kTypeMismatch is 13 and kSyntaxError
// is 1002.
enum ErrorNumber : std::int32_t {
#define CLAVO_VBSCRIPT_ERROR_NUMBER(name, number, text) name = number,
  CLAVO_VBSCRIPT_ERRORS(CLAVO_VBSCRIPT_ERROR_NUMBER)
#undef CLAVO_VBSCRIPT_ERROR_NUMBER
};

// The text VBScript gives for an error number (Err.Description);
// "Unknown runtime error" for a number not in the list.
std::u16string errorText(std::int32_t number);
// True for the numbers of compile errors (1001..1099).
inline bool isCompileError(std::int32_t number) { return number > 1000 && number < 1100; }

// The source for runtime errors. ErrObject::raised also uses it when Err.Raise has no source and
// Err holds none.
inline constexpr char16_t kRuntimeSource[] = u"Microsoft VBScript runtime error";
// The source for compile errors, set by raiseCompile and by raise for numbers in the compile
// range.
inline constexpr char16_t kCompileSource[] = u"Microsoft VBScript compilation error";

// A script error on its way to Err or to the site.
struct ScriptFailure {
  // excepInfoOf and ErrObject::raised treat 1 to 65535 as a VBScript number; a negative value or
  // anything larger is kept as an HRESULT or user error.
  std::int32_t number = 0;     // Err.Number (a VBScript number, or an HRESULT)
  std::u16string description;  // Err.Description
  std::u16string source;       // Err.Source
  // report appends it as ": 'x'" after the description; excepInfoOf leaves it out.
  std::u16string detail;       // the name shown after the text: "Type mismatch: 'x'"
  std::u16string helpFile;     // Err.HelpFile
  std::int32_t helpContext = 0;  // Err.HelpContext
  // report turns -1 into 0 and, for compile errors, adds the starting line of the parsed text.
  std::int32_t line = -1;      // 0-based; -1 until the statement is known
  std::int32_t column = -1;
  // report returns SCRIPT_E_REPORTED without telling the site when such a failure comes from a
  // pending reset or close.
  bool interrupted = false;  // budget or InterruptScript: not catchable
  bool atNext = false;       // a For loop's Next failed: the loop had started
};

// Throws a VBScript error with its standard text.
[[noreturn]] void raise(std::int32_t number, std::u16string detail = {});
// Throws a compile error at a position.
[[noreturn]] void raiseCompile(std::int32_t number, std::int32_t line, std::int32_t column);

// What raise and raiseCompile throw. ParseScriptText and run catch it by this type and report its
// failure.
struct ScriptException {
  ScriptFailure failure;
};

// The VBScript error for a failed IDispatch call or conversion.
ScriptFailure failureFromHResult(com::HRESULT hr, std::u16string detail = {});
// The exception information of an error (its number in wCode when it is a
// VBScript number, else in scode), without its detail.
com::ExcepInfo excepInfoOf(const ScriptFailure& f);

}  // namespace clavo::vbscript
