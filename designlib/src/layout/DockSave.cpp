// The window layout saver: records, the registry key and saving and
// restoring the placements.
#include "clavo/designlib/layout/DockSave.h"

#include <algorithm>

namespace clavo::designlib {

namespace {

// Appends v as four bytes, lowest byte first: 0x01020304 adds 04 03 02 01.
void putInt(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint32_t(v) >> (8 * i) & 0xFF);
}

// Reads back four bytes at offset at, in the order putInt writes them; the caller must make sure
// at + 4 lies within in.
int32_t getInt(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  return int32_t(v);
}

// Deletes every value of a key, from the highest index down.
void deleteAllValues(const RegKey& key) {
  uint32_t count = 0;
  if (key.queryInfo(nullptr, &count) != RegResult::Success) return;
  std::string name;
  // Enumerating from the top keeps the indexes still to visit valid after each deletion; the loop
  // stops at the first enumeration that fails.
  while (count > 0 && key.enumValue(count - 1, name) == RegResult::Success) {
    key.deleteValue(name);
    --count;
  }
}

}  // namespace

// Writes eleven values, 44 bytes, starting with length as the field holds it; fromBytes reads the
// result back only when that length equals kSize.
std::string WindowPlacement::toBytes() const {
  std::string out;
  for (int32_t v : {length, flags, showCmd, minPosition.X, minPosition.Y, maxPosition.X, maxPosition.Y,
                    normalPosition.Left, normalPosition.Top, normalPosition.Right, normalPosition.Bottom})
    putInt(out, v);
  return out;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(std::string_view bytes) {
  // The size and the leading length must both equal kSize; the length itself is not copied, so the
  // result keeps its default length.
  if (bytes.size() != kSize || getInt(bytes, 0) != int32_t(kSize)) return std::nullopt;
  WindowPlacement p;
  p.flags = getInt(bytes, 4);
  p.showCmd = getInt(bytes, 8);
  p.minPosition = {getInt(bytes, 12), getInt(bytes, 16)};
  p.maxPosition = {getInt(bytes, 20), getInt(bytes, 24)};
  p.normalPosition = {getInt(bytes, 28), getInt(bytes, 32), getInt(bytes, 36), getInt(bytes, 40)};
  return p;
}

// Layout: placement in bytes 0–43, the four sizes and the tag in 44–63, the kind's length byte at
// 64, the kind from 65, zero padding up to 95, and the visible flag at 95.
std::string TSubFormRecord::toBytes() const {
  std::string out = placement.toBytes();
  for (int32_t v : {sizes.undockHeight, sizes.undockWidth, sizes.tbDockHeight, sizes.lrDockWidth, tag}) putInt(out, v);
  // The kind is cut to kMaxKind characters so that its length fits the single byte written before
  // it.
  std::string cut = kind.substr(0, kMaxKind);
  out += char(cut.size());
  out += cut;
  // Padding to 95 puts the visible flag at the same offset whatever the kind's length.
  out.resize(95, '\0');
  out += char(visible ? 1 : 0);
  return out;
}

std::optional<TSubFormRecord> TSubFormRecord::fromBytes(std::string_view bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  std::optional<WindowPlacement> placement = WindowPlacement::fromBytes(bytes.substr(0, WindowPlacement::kSize));
  if (!placement) return std::nullopt;
  TSubFormRecord r;
  r.placement = *placement;
  r.sizes = {getInt(bytes, 44), getInt(bytes, 48), getInt(bytes, 52), getInt(bytes, 56)};
  r.tag = getInt(bytes, 60);
  // A length byte above kMaxKind is clamped rather than rejected.
  size_t n = std::min<size_t>(uint8_t(bytes[64]), kMaxKind);
  r.kind = std::string(bytes.substr(65, n));
  r.visible = bytes[95] != 0;
  return r;
}

TqnDockSave::TqnDockSave(DockForm& owner, std::string programPath, Registry& registry)
    : owner_(owner), key_(KeyName(programPath)), registry_(registry) {}

// The file name, without its directory and last extension, names the key:
// "/opt/tools/designer.bin" gives "\Software\Quillon\designer". With no '/', npos + 1 wraps to 0
// and the whole path is used; a leading dot, as in ".cfg", is kept.
std::string TqnDockSave::KeyName(std::string_view programPath) {
  std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return "\\Software\\Quillon\\" + std::string(name);
}

// Returns the form's index for GetSubForm; the same form may be added twice, and null entries are
// skipped when saving.
int TqnDockSave::AddSubForm(DockForm* form) {
  subForms_.push_back(form);
  return int(subForms_.size()) - 1;
}

DockForm* TqnDockSave::GetSubForm(int index) const {
  return index >= 0 && index < int(subForms_.size()) ? subForms_[size_t(index)] : nullptr;
}

void TqnDockSave::SaveState() {
  RegistryBatch batch(registry_);
  RegKey key;
  // Without the key nothing is written, not even the main placement.
  if (registry_.createKey(RootKey::CurrentUser, key_, KEY_ALL_ACCESS, key) != RegResult::Success) return;
  key.setBinary("MainForm", owner_.Placement().toBytes());
  RegKey subForms;
  if (key.createKey("SubForms", KEY_ALL_ACCESS, subForms) == RegResult::Success) {
    // Old records are removed first, so a form that no longer exists leaves no record to be
    // recreated on the next load.
    deleteAllValues(subForms);
    auto write = [&](const DockForm& form) {
      TSubFormRecord r;
      r.placement = form.Placement();
      r.sizes = form.Sizes();
      r.tag = form.Tag();
      r.kind = form.ClassName();
      r.visible = form.Visible();
      subForms.setBinary(form.Name(), r.toBytes());
    };
    // Forms the owner holds are written before the added ones, each record under the form's Name.
    for (const DockForm* form : owner_.OwnedDockableForms()) write(*form);
    for (const DockForm* form : subForms_)
      if (form) write(*form);
  }
  RegKey dockHosts;
  // DockHosts is only emptied; no value is written to it.
  if (key.createKey("DockHosts", KEY_ALL_ACCESS, dockHosts) == RegResult::Success) deleteAllValues(dockHosts);
}

void TqnDockSave::LoadState() {
  RegKey key;
  // A missing key leaves every form as it is.
  if (registry_.openKey(RootKey::CurrentUser, key_, KEY_READ, key) != RegResult::Success) return;
  RegValue value;
  if (key.queryValue("MainForm", value) == RegResult::Success)
    if (auto placement = WindowPlacement::fromBytes(value.data)) owner_.SetPlacement(*placement);

  struct Kept {
    TSubFormRecord record;
    DockForm* form = nullptr;
  };
  std::vector<Kept> kept;
  RegKey subForms;
  if (key.openKey("SubForms", KEY_READ, subForms) == RegResult::Success) {
    std::string name;
    for (uint32_t i = 0; subForms.enumValue(i, name, &value) == RegResult::Success; ++i) {
      // A value longer than a record ends the whole enumeration, while a shorter one is only
      // skipped by fromBytes below.
      if (value.data.size() > TSubFormRecord::kSize) break;
      // A record of another size or with a damaged placement is skipped.
      std::optional<TSubFormRecord> record = TSubFormRecord::fromBytes(value.data);
      if (!record) continue;
      DockForm* form = nullptr;
      // The handler decides which form, if any, a record's kind and tag stand for; without a
      // handler, or when it leaves form null, the record is kept but never applied.
      if (OnCreateSubForm) OnCreateSubForm(record->kind, record->tag, form);
      if (form) {
        form->SetName(name);
        if (record->visible) form->Show();
      }
      kept.push_back({*record, form});
    }
  }
  // Every form gets its placement once all records were read.
  for (Kept& k : kept) {
    if (!k.form) continue;
    WindowPlacement placement = k.record.placement;
    // The shown state comes from the visible flag, not from the stored showCmd: 1 when visible, 0
    // otherwise.
    placement.showCmd = k.record.visible ? 1 : 0;
    k.form->SetPlacement(placement);
    k.form->SetSizes(k.record.sizes);
    k.form->SetTag(k.record.tag);
  }
}

void TqnDockSave::Activated() {
  if (restored_) return;
  // The flag is set before loading, so an activation raised while loading does not load a second
  // time.
  restored_ = true;
  LoadState();
}

}  // namespace clavo::designlib
