#include "Errors.h"

#include <map>

namespace clavo::vbscript {

std::u16string errorText(std::int32_t number) {
  static const std::map<std::int32_t, const char16_t*> texts = {
      {5, u"Invalid procedure call or argument"},
      {6, u"Overflow"},
      {7, u"Out of memory"},
      {9, u"Subscript out of range"},
      {10, u"This array is fixed or temporarily locked"},
      {11, u"Division by zero"},
      {13, u"Type mismatch"},
      {14, u"Out of string space"},
      {17, u"Can't perform requested operation"},
      {28, u"Out of stack space"},
      {35, u"Sub or Function not defined"},
      {48, u"Error in loading DLL"},
      {51, u"Internal error"},
      {53, u"File not found"},
      {70, u"Permission denied"},
      {91, u"Object variable not set"},
      {92, u"For loop not initialized"},
      {94, u"Invalid use of Null"},
      {424, u"Object required"},
      {429, u"ActiveX component can't create object"},
      {438, u"Object doesn't support this property or method"},
      {445, u"Object doesn't support this action"},
      {446, u"Object doesn't support named arguments"},
      {449, u"Argument not optional"},
      {450, u"Wrong number of arguments or invalid property assignment"},
      {451, u"Object not a collection"},
      {500, u"Variable is undefined"},
      {501, u"Illegal assignment"},
      {502, u"Object not safe for scripting"},
      {505, u"Invalid or unqualified reference"},
      {506, u"Class not defined"},
      {5016, u"Regular Expression object expected"},
      {5017, u"Syntax error in regular expression"},
      {5018, u"Unexpected quantifier"},
      {5019, u"Expected ']' in regular expression"},
      {5020, u"Expected ')' in regular expression"},
      {5021, u"Invalid range in character set"},
      {1001, u"Out of memory"},
      {1002, u"Syntax error"},
      {1003, u"Expected ':'"},
      {1005, u"Expected '('"},
      {1006, u"Expected ')'"},
      {1007, u"Expected ']'"},
      {1010, u"Expected identifier"},
      {1011, u"Expected '='"},
      {1012, u"Expected 'If'"},
      {1013, u"Expected 'To'"},
      {1014, u"Expected 'End'"},
      {1015, u"Expected 'Function'"},
      {1016, u"Expected 'Sub'"},
      {1017, u"Expected 'Then'"},
      {1018, u"Expected 'Wend'"},
      {1019, u"Expected 'Loop'"},
      {1020, u"Expected 'Next'"},
      {1021, u"Expected 'Case'"},
      {1022, u"Expected 'Select'"},
      {1023, u"Expected expression"},
      {1024, u"Expected statement"},
      {1025, u"Expected end of statement"},
      {1026, u"Expected integer constant"},
      {1027, u"Expected 'While' or 'Until'"},
      {1028, u"Expected 'While', 'Until' or end of statement"},
      {1029, u"Expected 'With'"},
      {1030, u"Identifier too long"},
      {1031, u"Invalid number"},
      {1032, u"Invalid character"},
      {1033, u"Unterminated string constant"},
      {1034, u"Unterminated comment"},
      {1037, u"Invalid use of 'Me' keyword"},
      {1038, u"'loop' without 'do'"},
      {1039, u"Invalid 'exit' statement"},
      {1040, u"Invalid 'for' loop control variable"},
      {1041, u"Name redefined"},
      {1042, u"Must be first statement on the line"},
      {1044, u"Cannot use parentheses when calling a Sub"},
      {1045, u"Expected literal constant"},
      {1046, u"Expected 'In'"},
      {1047, u"Expected 'Class'"},
      {1049, u"Expected Let or Set or Get in property declaration"},
      {1050, u"Expected 'Property'"},
      {1055, u"Unexpected 'Next'"},
  };
  auto it = texts.find(number);
  if (it != texts.end()) return it->second;
  return u"Unknown runtime error";
}

void raise(std::int32_t number, std::u16string detail) {
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  f.source = isCompileError(number) ? kCompileSource : kRuntimeSource;
  f.detail = std::move(detail);
  throw ScriptException{std::move(f)};
}

void raiseCompile(std::int32_t number, std::int32_t line, std::int32_t column) {
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  f.source = kCompileSource;
  f.line = line;
  f.column = column;
  throw ScriptException{std::move(f)};
}

ScriptFailure failureFromHResult(com::HRESULT hr, std::u16string detail) {
  using namespace com;
  std::int32_t number;
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: number = kNoSuchMember; break;
    case DISP_E_TYPEMISMATCH: number = kTypeMismatch; break;
    case DISP_E_BADPARAMCOUNT: number = kWrongArgCount; break;
    case DISP_E_PARAMNOTOPTIONAL: number = kArgNotOptional; break;
    case DISP_E_OVERFLOW: number = kOverflow; break;
    case DISP_E_BADINDEX: number = kSubscriptOutOfRange; break;
    case DISP_E_DIVBYZERO: number = kDivisionByZero; break;
    case DISP_E_NONAMEDARGS: number = kNoNamedArgs; break;
    case E_NOTIMPL: number = kActionNotSupported; break;
    case E_INVALIDARG: number = kInvalidCall; break;
    case E_OUTOFMEMORY: number = kOutOfMemory; break;
    case E_NOINTERFACE: number = kTypeMismatch; break;
    default: {
      ScriptFailure f;
      if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u) {
        f.number = hr & 0xFFFF;
        f.description = errorText(f.number);
      } else {
        f.number = hr;
        f.description = hr == E_FAIL ? u"Unspecified error" : u"Automation error";
      }
      f.source = kRuntimeSource;
      f.detail = std::move(detail);
      return f;
    }
  }
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  f.source = kRuntimeSource;
  f.detail = std::move(detail);
  return f;
}

}  // namespace clavo::vbscript
