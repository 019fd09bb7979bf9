#pragma once
// Test double of InputSink: keeps every call's records.
#include <vector>

#include "clavo/platform/InputSink.h"

namespace clavo {

class RecordingInputSink : public InputSink {
 public:
  void send(std::span<const InputRecord> records) override {
    calls.emplace_back(records.begin(), records.end());
  }

  // All records of all calls, in order.
  InputRecords allRecords() const {
    InputRecords all;
    for (const auto& call : calls) all.insert(all.end(), call.begin(), call.end());
    return all;
  }

  std::vector<InputRecords> calls;
};

}  // namespace clavo
