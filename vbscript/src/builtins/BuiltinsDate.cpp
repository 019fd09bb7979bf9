// Date and time functions.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Builtins.h"
#include "Values.h"
#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// Month names are indexed by month - 1. Day names start at Sunday, so a dayOfWeek of 1 to 7
// indexes as dayOfWeek - 1.
const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDayNames[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// The day number comes from dateFromParts and the day fraction from timeFromParts, both from local
// time. Only whole seconds are kept; Timer alone adds milliseconds.
double nowAsDate() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  double day = *dateFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return day + timeFromParts(local.tm_hour, local.tm_min, local.tm_sec);
}

// A Date is used as it is. Anything else is converted like convert does, with objects reduced to
// their default value first. Null is not checked here, so each caller handles it before calling.
double dateArg(const Variant& v) {
  if (v.vt() == VT_DATE) return v.date().value;
  Variant out;
  HRESULT hr = changeType(v.isObject() ? scalarValue(v) : v, VT_DATE, out);
  if (failed(hr)) raise(hr == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
  return out.date().value;
}

// An empty optional, meaning dateFromParts refused the parts, becomes an invalid call.
Variant makeDate(std::optional<double> d) {
  if (!d) raise(kInvalidCall);
  return Variant(Date{*d});
}

// Years 0 to 29 move into the 2000s and years 30 to 99 into the 1900s, while negative years and
// those from 100 on are unchanged: 29 gives 2029, 30 gives 1930 and 100 stays 100.
int twoDigitYear(int y) { return y < 0 ? y : y < 30 ? y + 2000 : y < 100 ? y + 1900 : y; }

Variant Now(BuiltinContext&, BuiltinArgs) { return Variant(Date{nowAsDate()}); }
// DateFn keeps the whole part, midnight of today. TimeFn keeps only the fraction, a time on day 0.
Variant DateFn(BuiltinContext&, BuiltinArgs) { return Variant(Date{std::floor(nowAsDate())}); }
Variant TimeFn(BuiltinContext&, BuiltinArgs) {
  double n = nowAsDate();
  return Variant(Date{n - std::floor(n)});
}
Variant Timer(BuiltinContext&, BuiltinArgs) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The milliseconds are the epoch count modulo 1000 and are added to local seconds since
  // midnight: 13:45:10.250 gives 49510.25, narrowed to Single.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return Variant(static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + ms / 1000.0));
}

// The pointer-to-member picks the DateParts field, so Year, Month, Day, Hour, Minute and Second
// each get one instantiation. Null passes through as Null.
template <int DateParts::*Field>
Variant part(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  DateParts p = splitDate(dateArg(a[0]));
  return Variant(static_cast<std::int16_t>(p.*Field));
}

// The firstdayofweek argument at `i`: 1 (Sunday) to 7 (Saturday); left
// out or 0 (the system's) is Sunday.
int firstDayArg(const BuiltinArgs& a, std::size_t i) {
  std::int32_t first = optionalLong(a, i, 1);
  if (first == 0) first = 1;
  if (first < 1 || first > 7) raise(kInvalidCall);
  return first;
}

// The firstweekofyear argument at `i`: the week that holds 1 January (1),
// the first with four days of the year (2), or the first whole week (3);
// left out or 0 (the system's) is 1.
int firstWeekArg(const BuiltinArgs& a, std::size_t i) {
  std::int32_t week = optionalLong(a, i, 1);
  if (week == 0) week = 1;
  if (week < 1 || week > 3) raise(kInvalidCall);
  return week;
}

// The day's place in its week, 0 for the week's first day.
int daysIntoWeek(double day, int firstDay) { return (splitDate(day).dayOfWeek - firstDay + 7) % 7; }

// The first day of week 1 of `year`.
double firstWeekStart(int year, int firstDay, int firstWeek) {
  // Steps back from 1 January to the start of its week. Mode 2 moves a week later when that week
  // holds fewer than four days of the year, and mode 3 does so whenever 1 January is not the
  // week's first day. With 1 January a Friday and Sunday first, into is 5 and start is the Sunday
  // before; under mode 2, since 5 > 3, start moves to the Sunday after.
  auto jan1 = dateFromParts(year, 1, 1);
  if (!jan1) raise(kInvalidCall);
  int into = daysIntoWeek(*jan1, firstDay);
  double start = *jan1 - into;
  if ((firstWeek == 2 && into > 3) || (firstWeek == 3 && into > 0)) start += 7;
  return start;
}

// The week of the year of `day`; a day before its year's week 1 is in the
// last week of the year before.
int weekOfYear(double day, int firstDay, int firstWeek) {
  int year = splitDate(day).year;
  double start = firstWeekStart(year, firstDay, firstWeek);
  if (day < start) start = firstWeekStart(year - 1, firstDay, firstWeek);
  // Whole weeks since the start, plus one: a day 10 days after start is in week 2.
  return static_cast<int>((day - start) / 7) + 1;
}

Variant Weekday(BuiltinContext&, BuiltinArgs a) {
  int first = firstDayArg(a, 1);  // a Null option is an error, also with a Null date
  if (a[0].isNull()) return Variant::null();
  // The result runs from 1 to 7 counted from firstDay, so a Monday with Monday as the first day
  // gives 1.
  return Variant(static_cast<std::int16_t>(daysIntoWeek(dateArg(a[0]), first) + 1));
}
Variant WeekdayName(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = toLong(a[0]);
  bool abbreviate = a.has(1) && toBoolean(a[1]);
  int first = firstDayArg(a, 2);
  if (n < 1 || n > 7) raise(kInvalidCall);
  // n counts from firstDay: n = 1 with first = 2 picks index 1, Monday. The abbreviation is the
  // first three units.
  std::u16string name = kDayNames[(n - 1 + first - 1) % 7];
  return Variant(abbreviate ? name.substr(0, 3) : name);
}
Variant MonthName(BuiltinContext&, BuiltinArgs a) {
  if (a.has(1) && a[1].isNull()) raise(kInvalidUseOfNull);  // before the month's own errors
  std::int32_t n = toLong(a[0]);
  if (n < 1 || n > 12) raise(kInvalidCall);
  std::u16string name = kMonthNames[n - 1];
  return Variant(a.has(1) && toBoolean(a[1]) ? name.substr(0, 3) : name);
}
Variant DateSerial(BuiltinContext&, BuiltinArgs a) {
  // The year goes through twoDigitYear, so a year of 99 means 1999. Parts that dateFromParts
  // refuses raise an invalid call.
  return makeDate(dateFromParts(twoDigitYear(toLong(a[0])), toLong(a[1]), toLong(a[2])));
}
Variant TimeSerial(BuiltinContext&, BuiltinArgs a) {
  // Total seconds divided by 86400 give the day fraction, which may pass a whole day: 25 hours
  // gives about 1.0417.
  double t = (toLong(a[0]) * 3600.0 + toLong(a[1]) * 60.0 + toLong(a[2])) / 86400.0;
  if (t < -657434.0 || t >= 2958466.0) raise(kInvalidCall);
  if (t < 0) {
    // Negative times count back from 30 December 1899 as dates do.
    double days = std::floor(t);
    // For t = -0.25, days is -1 and the result is -1 - 0.75 = -1.75, which is day -1 with the time
    // 0.75.
    return Variant(Date{days - (t - days)});
  }
  return Variant(Date{t});
}
// DateValue takes a date or a text, not a number.
Variant DateValue(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  // A number other than Empty or a Date raises a type mismatch. trunc drops the time toward zero,
  // which is the day for negative dates too.
  if (isNumericType(a[0]) && !a[0].isEmpty() && a[0].vt() != VT_DATE) raise(kTypeMismatch);
  return Variant(Date{std::trunc(dateArg(a[0]))});
}
Variant TimeValue(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  double d = dateArg(a[0]);
  // fabs makes the time of a negative date positive: -1.75 gives 0.75.
  return Variant(Date{std::fabs(d - std::trunc(d))});
}

std::u16string lowerText(const Variant& v) { return lowerCase(toText(v)); }

// Counts months from year 0, adds the offset and splits the total back into year and month. The
// target month's length is the gap between the first of that month and the first of the next. The
// day is clamped to that length, so day 31 plus one month lands on the last day of February. The
// time is re-applied with the sign of the new day.
double addMonths(double date, std::int64_t months) {
  DateParts p = splitDate(date);
  std::int64_t total = p.year * 12LL + (p.month - 1) + months;
  int y = static_cast<int>(total / 12), m = static_cast<int>(total % 12) + 1;
  auto first = dateFromParts(y, m, 1);
  auto next = dateFromParts(y, m + 1, 1);
  if (!first || !next) raise(kInvalidCall);
  int lastDay = static_cast<int>(*next - *first);
  int d = p.day > lastDay ? lastDay : p.day;
  double day = *first + (d - 1);
  double time = std::fabs(date - std::trunc(date));
  return day + (day < 0 ? -time : time);
}

// The interval and the number are converted before the Null check, so their errors come first.
// Intervals y, d and w all add days, ww adds 7 days each, and h, n and s add fractions of a day.
Variant DateAdd(BuiltinContext&, BuiltinArgs a) {
  std::u16string interval = lowerText(a[0]);
  double n = std::trunc(toNumber(a[1]));
  if (a[2].isNull()) return Variant::null();
  double d = dateArg(a[2]);
  double r;
  if (interval == u"yyyy") r = addMonths(d, static_cast<std::int64_t>(n) * 12);
  else if (interval == u"q") r = addMonths(d, static_cast<std::int64_t>(n) * 3);
  else if (interval == u"m") r = addMonths(d, static_cast<std::int64_t>(n));
  else if (interval == u"y" || interval == u"d" || interval == u"w") r = d + n;
  else if (interval == u"ww") r = d + 7 * n;
  else if (interval == u"h") r = d + n / 24.0;
  else if (interval == u"n") r = d + n / 1440.0;
  else if (interval == u"s") r = d + n / 86400.0;
  else raise(kInvalidCall);
  // The same bounds TimeSerial uses; a result outside them is an invalid call.
  if (r < -657434.0 || r >= 2958466.0) raise(kInvalidCall);
  return Variant(Date{r});
}

// The whole day in seconds plus the time's magnitude rounded to the nearest second: 1.5 gives
// 86400 + 43200 = 129600.
double seconds(double date) {
  double day = std::trunc(date);
  double frac = std::fabs(date - day);
  return day * 86400.0 + std::round(frac * 86400.0);
}

Variant DateDiff(BuiltinContext&, BuiltinArgs a) {
  std::u16string interval = lowerText(a[0]);
  // The options are read first: a Null one is an error, also with a Null
  // date.
  int first = firstDayArg(a, 3);
  firstWeekArg(a, 4);
  if (a[1].isNull() || a[2].isNull()) return Variant::null();
  double d1 = dateArg(a[1]), d2 = dateArg(a[2]);
  DateParts p1 = splitDate(d1), p2 = splitDate(d2);
  // A date's day is its whole part: -0.5 is noon of 30 December 1899.
  double r;
  // Year, quarter and month differences compare calendar fields only, so the last day of one year
  // and the first of the next are one year apart.
  if (interval == u"yyyy") r = p2.year - p1.year;
  else if (interval == u"q") r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
  else if (interval == u"m") r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
  else if (interval == u"y" || interval == u"d")
    r = std::trunc(d2) - std::trunc(d1);
  else if (interval == u"w")
    r = std::trunc((std::trunc(d2) - std::trunc(d1)) / 7);
  else if (interval == u"ww") {
    // Calendar weeks: the firstdayofweek days after date1 up to date2.
    double day1 = std::trunc(d1), day2 = std::trunc(d2);
    // Each date is moved back to the start of its week, and the gap is divided by 7. With Sunday
    // first, a Saturday and the following Sunday are 1 week apart.
    r = ((day2 - daysIntoWeek(day2, first)) - (day1 - daysIntoWeek(day1, first))) / 7;
  }
  else if (interval == u"h") r = std::floor(seconds(d2) / 3600) - std::floor(seconds(d1) / 3600);
  else if (interval == u"n") r = std::floor(seconds(d2) / 60) - std::floor(seconds(d1) / 60);
  else if (interval == u"s") r = seconds(d2) - seconds(d1);
  else raise(kInvalidCall);
  return Variant(static_cast<std::int32_t>(r));
}

// The firstdayofweek and firstweekofyear options are read only for the w and ww intervals. For y,
// 1 January gives 1.
Variant DatePart(BuiltinContext&, BuiltinArgs a) {
  std::u16string interval = lowerText(a[0]);
  if (a[1].isNull()) return Variant::null();
  double d = dateArg(a[1]);
  DateParts p = splitDate(d);
  std::int32_t r;
  if (interval == u"yyyy") r = p.year;
  else if (interval == u"q") r = (p.month - 1) / 3 + 1;
  else if (interval == u"m") r = p.month;
  else if (interval == u"y") r = static_cast<std::int32_t>(std::floor(d) - *dateFromParts(p.year, 1, 1)) + 1;
  else if (interval == u"d") r = p.day;
  else if (interval == u"w") r = daysIntoWeek(d, firstDayArg(a, 2)) + 1;
  else if (interval == u"ww") r = weekOfYear(std::trunc(d), firstDayArg(a, 2), firstWeekArg(a, 3));
  else if (interval == u"h") r = p.hour;
  else if (interval == u"n") r = p.minute;
  else if (interval == u"s") r = p.second;
  else raise(kInvalidCall);
  return Variant(static_cast<std::int16_t>(r));
}

Variant FormatDateTime(BuiltinContext&, BuiltinArgs a) {
  // Null raises a type mismatch rather than passing through.
  if (a[0].isNull()) raise(kTypeMismatch);
  double d = dateArg(a[0]);
  std::int32_t format = optionalLong(a, 1, 0);
  DateParts p = splitDate(d);
  char buf[96];
  switch (format) {
    case 0: return Variant(formatDate(d));
    case 1: {
      std::u16string s = kDayNames[p.dayOfWeek - 1];
      s += u", ";
      s += kMonthNames[p.month - 1];
      std::snprintf(buf, sizeof buf, " %d, %d", p.day, p.year);
      return Variant(s + std::u16string(buf, buf + std::strlen(buf)));
    }
    case 2: std::snprintf(buf, sizeof buf, "%d/%d/%d", p.month, p.day, p.year); break;
    case 3:
      // Format 3 is a 12-hour clock in which hours 0 and 12 show as 12: 13:05:09 gives 1:05:09 PM.
      // Format 4 is 24-hour with zero padding, and format 2 has no padding.
      std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", p.hour % 12 == 0 ? 12 : p.hour % 12, p.minute, p.second,
                    p.hour < 12 ? "AM" : "PM");
      break;
    case 4: std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute); break;
    default: raise(kInvalidCall);
  }
  return Variant(std::u16string(buf, buf + std::strlen(buf)));
}

}  // namespace

void addDateBuiltins(BuiltinTable& t) {
  t[u"now"] = {0, 0, Now};
  t[u"date"] = {0, 0, DateFn};
  t[u"time"] = {0, 0, TimeFn};
  t[u"timer"] = {0, 0, Timer};
  t[u"year"] = {1, 1, part<&DateParts::year>};
  t[u"month"] = {1, 1, part<&DateParts::month>};
  t[u"day"] = {1, 1, part<&DateParts::day>};
  t[u"hour"] = {1, 1, part<&DateParts::hour>};
  t[u"minute"] = {1, 1, part<&DateParts::minute>};
  t[u"second"] = {1, 1, part<&DateParts::second>};
  t[u"weekday"] = {1, 2, Weekday};
  t[u"weekdayname"] = {1, 3, WeekdayName};
  t[u"monthname"] = {1, 2, MonthName};
  t[u"dateserial"] = {3, 3, DateSerial};
  t[u"timeserial"] = {3, 3, TimeSerial};
  t[u"datevalue"] = {1, 1, DateValue};
  t[u"timevalue"] = {1, 1, TimeValue};
  t[u"dateadd"] = {3, 3, DateAdd};
  t[u"datediff"] = {3, 5, DateDiff};
  t[u"datepart"] = {2, 4, DatePart};
  t[u"formatdatetime"] = {1, 2, FormatDateTime};
}

}  // namespace clavo::vbscript
