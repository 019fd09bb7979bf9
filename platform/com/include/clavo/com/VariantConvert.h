#pragma once
// Conversions between Variant types with the rules of VariantChangeType in
// the English (United States) locale: fractions round half to even when they
// become integers, text reads as a number, date or Boolean, Booleans become
// -1/0 as numbers and "True"/"False" as text, Null converts to nothing
// (DISP_E_TYPEMISMATCH), objects convert through their default member
// (DISPID_VALUE).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clavo/com/Variant.h"

namespace clavo::com {

// Converts `source` (by-reference values are followed) to `target`, one of
// VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR,
// VT_BOOL, VT_UI1, VT_DISPATCH, VT_UNKNOWN. Answers S_OK, DISP_E_TYPEMISMATCH,
// DISP_E_OVERFLOW or DISP_E_BADVARTYPE; `out` is unchanged on failure.
HRESULT changeType(const Variant& source, VARTYPE target, Variant& out);

// Shortcuts for the common targets.
HRESULT toInt32(const Variant& v, std::int32_t& out);
HRESULT toDouble(const Variant& v, double& out);
HRESULT toBool(const Variant& v, bool& out);
HRESULT toText(const Variant& v, std::u16string& out);

// Rounds half to even ("banker's rounding").
double roundHalfEven(double value);

// Number text: reads the whole text (surrounding blanks allowed) as a
// number: sign, digits with optional "," group separators, one ".",
// exponent, or &H / &O prefixed integers. nullopt when it is no number.
std::optional<double> parseNumber(std::u16string_view text);
// Shortest text of a double with at most 15 significant digits, switching to
// the exponent form (1E+15, 1E-05) outside 1E-4 .. 1E15.
std::u16string formatDouble(double value);
// An integer's digits (what formatDouble gives it, without the
// floating-point formatter).
std::u16string integerText(std::int64_t value);
// Appends them.
void appendInteger(std::u16string& out, std::int64_t value);
std::u16string formatSingle(float value);
std::u16string formatCurrency(Currency value);

// Dates (days since 30 December 1899).
struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 7;  // 1 = Sunday .. 7 = Saturday
};
// Valid for years 100..9999; month and day may overflow and roll over as
// DateSerial does. nullopt outside the representable range.
std::optional<double> dateFromParts(int year, int month, int day);
double timeFromParts(int hour, int minute, int second);
DateParts splitDate(double date);
// "12/14/2026 6:52:25 AM"; the date alone when the time is midnight, the
// time alone when the date is 30 December 1899.
std::u16string formatDate(double date);
// Reads "M/D/YYYY", "YYYY-MM-DD", "Month D, YYYY", "D Month YYYY" with an
// optional time "h:mm[:ss] [AM|PM]", or a time alone.
std::optional<double> parseDate(std::u16string_view text);

}  // namespace clavo::com
