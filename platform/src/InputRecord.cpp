/*
 * Serializes input records into a fixed little-endian layout of kInputRecordSize bytes and back,
 * either into a string or through a Stream. The scalar fields sit at offsets 0 to 19, and the rest
 * array follows from offset 20.
 */
#include "clavo/platform/InputRecord.h"

#include "clavo/platform/Stream.h"

namespace clavo {

namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// out must hold at least 20 plus rest.size() bytes. Encoding and decoding use the same offsets, so
// a record survives a round trip unchanged.
void encodeInputRecord(const InputRecord& record, uint8_t* out) {
  put32(out + 0, record.type);
  put16(out + 4, record.wVk);
  put16(out + 6, record.wScan);
  put32(out + 8, record.dwFlags);
  put32(out + 12, record.time);
  put32(out + 16, record.dwExtraInfo);
  for (size_t i = 0; i < record.rest.size(); ++i) out[20 + i] = record.rest[i];
}

InputRecord decodeInputRecord(const uint8_t* in) {
  InputRecord record;
  record.type = get32(in + 0);
  record.wVk = get16(in + 4);
  record.wScan = get16(in + 6);
  record.dwFlags = get32(in + 8);
  record.time = get32(in + 12);
  record.dwExtraInfo = get32(in + 16);
  for (size_t i = 0; i < record.rest.size(); ++i) record.rest[i] = in[20 + i];
  return record;
}

// Records are appended back to back through one stack buffer, so the string grows by
// kInputRecordSize for each record.
void appendInputRecords(std::string& out, std::span<const InputRecord> records) {
  uint8_t bytes[kInputRecordSize];
  for (const InputRecord& record : records) {
    encodeInputRecord(record, bytes);
    out.append(reinterpret_cast<const char*>(bytes), kInputRecordSize);
  }
}

InputRecord readInputRecord(Stream& stream) {
  uint8_t bytes[kInputRecordSize];
  stream.readBuffer(bytes, kInputRecordSize);
  return decodeInputRecord(bytes);
}

void writeInputRecord(Stream& stream, const InputRecord& record) {
  uint8_t bytes[kInputRecordSize];
  encodeInputRecord(record, bytes);
  stream.writeBuffer(bytes, kInputRecordSize);
}

}  // namespace clavo
