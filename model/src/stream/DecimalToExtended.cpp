// Decimal text straight to the 80-bit extended value, correctly rounded
// (nearest, ties to even), so that a number written in the text form reads
// back as the extended value closest to it rather than as the closest
// double widened to 80 bits. Big integers of our own keep this independent
// of the host's long double.
#include <algorithm>
#include <cstring>
#include <vector>

#include "clavo/model/stream/ValueType.h"

namespace clavo::model {

namespace {

using U128 = unsigned __int128;

// Unsigned big integer, 32-bit limbs, least significant first, no leading
// zero limbs.
struct BigUint {
  std::vector<uint32_t> limbs;

  bool isZero() const { return limbs.empty(); }
  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  void mulAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (uint32_t& l : limbs) {
      const uint64_t v = uint64_t(l) * factor + carry;
      l = uint32_t(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(uint32_t(carry));
    trim();
  }
  int bitLength() const {
    if (limbs.empty()) return 0;
    return int(limbs.size() - 1) * 32 + (32 - __builtin_clz(limbs.back()));
  }
  void shiftLeft(int bits) {
    if (isZero() || bits <= 0) return;
    const size_t words = size_t(bits / 32);
    const int rest = bits % 32;
    std::vector<uint32_t> out(words, 0);
    uint32_t carry = 0;
    for (uint32_t l : limbs) {
      out.push_back(rest ? (l << rest) | carry : l);
      carry = rest ? l >> (32 - rest) : 0;
    }
    if (carry) out.push_back(carry);
    limbs = std::move(out);
  }
  void shiftRightOne() {
    for (size_t i = 0; i < limbs.size(); ++i)
      limbs[i] = (limbs[i] >> 1) | (i + 1 < limbs.size() ? limbs[i + 1] << 31 : 0);
    trim();
  }
  static int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
    for (size_t i = a.limbs.size(); i-- > 0;)
      if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    return 0;
  }
  // this -= b, where b <= this.
  void subtract(const BigUint& b) {
    int64_t borrow = 0;
    for (size_t i = 0; i < limbs.size(); ++i) {
      int64_t v = int64_t(limbs[i]) - borrow - (i < b.limbs.size() ? int64_t(b.limbs[i]) : 0);
      borrow = v < 0;
      limbs[i] = uint32_t(v + (borrow << 32));
    }
    trim();
  }
  void multiplyByPowerOf10(int n) {
    for (; n >= 9; n -= 9) mulAdd(1000000000u, 0);
    static constexpr uint32_t kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (n > 0) mulAdd(kSmall[n], 0);
  }
};

// Beyond these decimal magnitudes the value is infinite or zero in the
// extended format (largest about 1.19e4932, smallest denormal 3.6e-4951).
constexpr long kMaxDecimalMagnitude = 4934;
constexpr long kMinDecimalMagnitude = -4952;
constexpr int kMinExponent = -16382;  // of normal numbers, unbiased
constexpr int kDenormalShift = kMinExponent - 63;

void store(uint8_t b[10], bool negative, uint16_t exponent, uint64_t mantissa) {
  std::memcpy(b, &mantissa, 8);
  const uint16_t se = uint16_t(exponent | (negative ? 0x8000 : 0));
  b[8] = uint8_t(se & 0xFF);
  b[9] = uint8_t(se >> 8);
}

}  // namespace

bool decimalToExtended(std::string_view text, uint8_t b[10]) {
  std::memset(b, 0, 10);
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  // Significant digits and the decimal exponent of the last one.
  BigUint digits;
  long exponent = 0;
  bool anyDigit = false, seenPoint = false;
  size_t significant = 0;
  bool dropped = false;  // non-zero digits beyond what can matter
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    anyDigit = true;
    // 800 significant digits decide every rounding of a 64-bit mantissa;
    // later ones only matter as "something non-zero follows".
    if (significant >= 800) {
      if (c != '0') dropped = true;
      if (!seenPoint) ++exponent;
      continue;
    }
    if (seenPoint) --exponent;
    if (digits.isZero() && c == '0') continue;
    digits.mulAdd(10, uint32_t(c - '0'));
    ++significant;
  }
  if (!anyDigit) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) expNegative = text[i++] == '-';
    if (i >= text.size()) return false;
    long e = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (e < 1000000) e = e * 10 + (text[i] - '0');
    exponent += expNegative ? -e : e;
  }
  if (i != text.size()) return false;
  if (digits.isZero()) {
    store(b, negative, 0, 0);
    return true;
  }
  if (dropped) {
    // A sticky digit below the kept ones keeps halfway cases honest.
    digits.mulAdd(10, 1);
    --exponent;
  }
  const long magnitude = long(significant) + exponent;  // value < 10^magnitude
  if (magnitude > kMaxDecimalMagnitude) {
    store(b, negative, 0x7FFF, 0x8000000000000000ull);
    return true;
  }
  if (magnitude < kMinDecimalMagnitude) {
    store(b, negative, 0, 0);
    return true;
  }

  // value = num / den; find q = floor(num * 2^k / den) with 67 bits.
  BigUint num = digits, den;
  den.limbs = {1};
  if (exponent >= 0)
    num.multiplyByPowerOf10(int(exponent));
  else
    den.multiplyByPowerOf10(int(-exponent));
  const int k = 66 - (num.bitLength() - den.bitLength());
  if (k > 0)
    num.shiftLeft(k);
  else
    den.shiftLeft(-k);
  // Now 2^65 < num / den < 2^67.
  BigUint step = den;
  step.shiftLeft(66);
  U128 q = 0;
  for (int bit = 66; bit >= 0; --bit) {
    if (BigUint::compare(num, step) >= 0) {
      num.subtract(step);
      q |= U128(1) << bit;
    }
    step.shiftRightOne();
  }
  const bool sticky = !num.isZero();

  // value = q * 2^-k; the top bit of q has weight 2^(bits - 1 - k).
  int bits = 0;
  for (U128 t = q; t; t >>= 1) ++bits;
  const int top = bits - 1 - k;
  // Bits kept: 64 for normal numbers, fewer below the normal range.
  const int keep = top >= kMinExponent ? 64 : 64 - (kMinExponent - top);
  if (keep < 0) {  // below half the smallest denormal
    store(b, negative, 0, 0);
    return true;
  }
  // q has 66 or 67 bits, so 2 <= drop <= 67.
  const int drop = bits - keep;
  U128 kept = q >> drop;
  const U128 rest = q & ((U128(1) << drop) - 1);
  const U128 half = U128(1) << (drop - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
  // Weight of kept's lowest bit.
  int lowWeight = drop - k;
  if (kept >> 64) {  // rounding carried into a new bit
    kept >>= 1;
    ++lowWeight;
  }
  if (kept == 0) {
    store(b, negative, 0, 0);
    return true;
  }
  const uint64_t mantissa64 = uint64_t(kept);
  // Normalise: the exponent of the top bit.
  int topBit = 63;
  while (!(mantissa64 >> topBit)) --topBit;
  const int unbiasedTop = lowWeight + topBit;
  if (unbiasedTop > 16383) {
    store(b, negative, 0x7FFF, 0x8000000000000000ull);
    return true;
  }
  if (unbiasedTop < kMinExponent) {
    // A denormal: biased exponent 0, mantissa counted in 2^-16445.
    store(b, negative, 0, mantissa64 << (lowWeight - kDenormalShift));
    return true;
  }
  store(b, negative, uint16_t(unbiasedTop + 16383), mantissa64 << (63 - topBit));
  return true;
}

}  // namespace clavo::model
