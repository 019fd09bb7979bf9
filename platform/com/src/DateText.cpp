// Date arithmetic and text for automation dates (days since 30 December 1899).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "clavo/com/VariantConvert.h"

namespace clavo::com {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year. January and
  // February therefore belong to the year before.
  y -= m <= 2;
  // An era is 400 Gregorian years (146097 days). Subtracting 399 first makes the division round
  // down for negative years, which keeps yoe in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // doy is the day of the March-based year: 1 March gives 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  // Inverse of daysFromCivil, using the same March-based eras. The month goes back to
  // January-based counting and the year moves forward for January and February.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr std::int64_t kEpochOffset = 25569;  // 1 Jan 1970 as an automation date

// Lower-case full names. parseDate accepts any word of three or more letters that begins one of
// them.
const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

std::u16string ascii16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::optional<double> dateFromParts(int year, int month, int day) {
  // Month overflow rolls into years, day overflow into months (DateSerial).
  std::int64_t y = year;
  std::int64_t m = month - 1;
  // Floor division carries month overflow into years. Month 14 of 2024 gives m = 13, so the date
  // becomes February 2025. Month 0 gives m = -1, so it becomes December of the year before.
  y += m >= 0 ? m / 12 : -((11 - m) / 12);
  m = ((m % 12) + 12) % 12;
  if (y < 100 || y > 9999) return std::nullopt;
  // Day overflow needs no carry: it is added as plain days from the 1st of the month.
  std::int64_t days = daysFromCivil(y, unsigned(m + 1), 1) + kEpochOffset + (day - 1);
  if (days < -657434 || days > 2958465) return std::nullopt;
  return double(days);
}

double timeFromParts(int hour, int minute, int second) {
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

DateParts splitDate(double date) {
  DateParts p;
  // The fraction is taken unsigned, so -1.25 reads as day -1 at 06:00, not 18:00.
  double whole = std::trunc(date);
  double frac = std::fabs(date - whole);
  std::int64_t secs = std::llround(frac * 86400.0);
  // A fraction such as 0.999999 rounds to 86400 seconds, and that second becomes midnight of the
  // following day.
  if (secs >= 86400) {  // rounding reached the next day
    secs -= 86400;
    whole += date < 0 ? -1 : 1;
  }
  // days counts from 1 January 1970 and also gives the weekday. For days = 0 the formula yields
  // (0+7+4)%7+1 = 5, Thursday. The +7 corrects the negative remainders that C++ % gives.
  std::int64_t days = static_cast<std::int64_t>(whole) - kEpochOffset;
  civilFromDays(days, p.year, p.month, p.day);
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  // 1 Jan 1970 was a Thursday (5).
  p.dayOfWeek = int((((days % 7) + 7 + 4) % 7) + 1);
  return p;
}

std::u16string formatDate(double date) {
  DateParts p = splitDate(date);
  bool hasTime = p.hour || p.minute || p.second;
  // Date 0 has no date part and no time part, so it still prints as 12/30/1899. The value 0.5
  // prints only 12:00:00 PM.
  bool hasDate = std::trunc(date) != 0;
  std::string out;
  char buf[64];
  if (hasDate || !hasTime) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d", p.month, p.day, p.year);
    out = buf;
  }
  if (hasTime) {
    // Hour 0 prints as 12 AM and hour 12 as 12 PM.
    int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, p.minute, p.second,
                  p.hour < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return ascii16(out);
}

std::optional<double> parseDate(std::u16string_view text) {
  // Tokenise into numbers, words and separators.
  struct Tok { bool number; long value; std::string word; char sep; };
  std::vector<Tok> toks;
  for (std::size_t i = 0; i < text.size();) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      long v = 0;
      std::size_t digits = 0;
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // A run of more than five digits is rejected before it can overflow v.
        if (++digits > 5) return std::nullopt;
        v = v * 10 + (text[i++] - u'0');
      }
      toks.push_back({true, v, {}, 0});
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      std::string w;
      while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')))
        w.push_back(char(text[i++] | 0x20));
      toks.push_back({false, 0, w, 0});
    } else if (c == u' ' || c == u',' || c == u'\t') {
      ++i;
    } else if (c == u'/' || c == u'-' || c == u':' || c == u'.') {
      toks.push_back({false, 0, {}, char(c)});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  // Separate the time part: numbers joined by ':' plus an AM/PM word.
  std::vector<long> dateNums;
  int month = 0;
  std::vector<long> timeNums;
  int ampm = 0;
  char dateSep = 0;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Tok& t = toks[i];
    // A number is part of the time when a ':' touches it on either side. In "6:52:25" all three
    // numbers are time numbers.
    bool nextIsColon = i + 1 < toks.size() && toks[i + 1].sep == ':';
    bool prevIsColon = i > 0 && toks[i - 1].sep == ':';
    if (t.number && (nextIsColon || prevIsColon)) {
      timeNums.push_back(t.value);
    } else if (t.number) {
      dateNums.push_back(t.value);
    } else if (!t.word.empty()) {
      if (t.word == "am" || t.word == "a") ampm = 1;
      else if (t.word == "pm" || t.word == "p") ampm = 2;
      else {
        int found = 0;
        for (int m = 0; m < 12; ++m) {
          std::string full = kMonths[m];
          if (t.word.size() >= 3 && full.compare(0, t.word.size(), t.word) == 0) found = m + 1;
        }
        if (!found || month) return std::nullopt;
        month = found;
      }
    } else if (t.sep == '/' || t.sep == '-') {
      // Mixing '/' and '-' in one text is rejected, as is any '.'.
      if (dateSep && dateSep != t.sep) return std::nullopt;
      dateSep = t.sep;
    } else if (t.sep == '.') {
      return std::nullopt;
    }
  }
  // A lone number before AM or PM becomes the hour: "3 PM" moves 3 into the time numbers and
  // yields 15:00.
  if (timeNums.empty() && ampm && !dateNums.empty() && !month && dateNums.size() != 3) {
    // "3 PM"
    timeNums.push_back(dateNums.back());
    dateNums.pop_back();
  }
  double result = 0;
  bool any = false;
  if (!dateNums.empty() || month) {
    int y = 0, m = 0, d = 0;
    if (month) {
      m = month;
      if (dateNums.size() == 2) {
        // "Month D, YYYY" or "D Month YYYY"
        d = int(dateNums[0]);
        y = int(dateNums[1]);
      } else {
        return std::nullopt;
      }
    } else if (dateNums.size() == 3) {
      // With three numbers, a first value above 31 can only be a year, which selects Y-M-D;
      // otherwise the order is M/D/Y.
      if (dateNums[0] > 31) y = int(dateNums[0]), m = int(dateNums[1]), d = int(dateNums[2]);
      else m = int(dateNums[0]), d = int(dateNums[1]), y = int(dateNums[2]);
    } else {
      return std::nullopt;
    }
    // Two-digit years: 0..29 become 2000..2029 and 30..99 become 1930..1999, so "1/2/29" is 2029.
    if (y < 30) y += 2000;
    else if (y < 100) y += 1900;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    auto date = dateFromParts(y, m, d);
    if (!date) return std::nullopt;
    // "2/31/2025" passes the 1..31 check, but dateFromParts rolls it to 3 March, so the month
    // differs and the text is rejected.
    if (splitDate(*date).month != m) return std::nullopt;  // 31 February
    result = *date;
    any = true;
  }
  if (!timeNums.empty() || ampm) {
    if (timeNums.empty() || timeNums.size() > 3) return std::nullopt;
    long h = timeNums[0], mi = timeNums.size() > 1 ? timeNums[1] : 0,
         s = timeNums.size() > 2 ? timeNums[2] : 0;
    if (ampm) {
      // With AM or PM the hour must be 1..12. 12 AM becomes hour 0, and 1 PM becomes hour 13.
      if (h < 1 || h > 12) return std::nullopt;
      if (ampm == 1 && h == 12) h = 0;
      if (ampm == 2 && h != 12) h += 12;
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    // For a negative date the time is subtracted, matching splitDate's unsigned fraction. Day -1
    // with 06:00 gives -1.25.
    result += timeFromParts(int(h), int(mi), int(s)) * (result < 0 ? -1 : 1);
    any = true;
  }
  if (!any) return std::nullopt;
  return result;
}

}  // namespace clavo::com
