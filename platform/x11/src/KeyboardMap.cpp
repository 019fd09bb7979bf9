#include "KeyboardMap.h"

#include <X11/keysym.h>

#include <cstring>

namespace clavo::x11 {

KeyboardMap::KeyboardMap(Display* display, const std::set<KeyCode>& excluded) : excluded_(excluded) {
  desc_ = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (!desc_) return;
  if (XkbGetNames(display, XkbKeyNamesMask, desc_) != Success) {
    // Lookups by name are a fallback; the map is still usable without them.
  }
  for (int group = 0; group < XkbNumKbdGroups; ++group) {
    auto& index = byGroup_[group];
    for (int kc = desc_->min_key_code; kc <= desc_->max_key_code; ++kc) {
      if (excluded.count(static_cast<KeyCode>(kc)) || XkbKeyNumGroups(desc_, kc) == 0) continue;
      int g = groupOfKey(static_cast<KeyCode>(kc), group);
      int levels = XkbKeyGroupWidth(desc_, kc, g);
      for (int level = 0; level < levels; ++level) {
        KeySym sym = XkbKeySymEntry(desc_, kc, level, g);
        if (sym == NoSymbol) continue;
        auto it = index.find(sym);
        if (it == index.end() || it->second.level > level)
          index[sym] = KeyLevel{static_cast<KeyCode>(kc), level};
      }
    }
  }
}

KeyboardMap::~KeyboardMap() {
  if (desc_) XkbFreeKeyboard(desc_, 0, True);
}

int KeyboardMap::groupOfKey(KeyCode keycode, int group) const {
  int groups = XkbKeyNumGroups(desc_, keycode);
  if (groups <= 0) return 0;
  if (group < groups) return group;
  // Out-of-range groups as XKB treats them for the key.
  unsigned char info = XkbKeyGroupInfo(desc_, keycode);
  switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange: return groups - 1;
    case XkbRedirectIntoRange: {
      int target = XkbOutOfRangeGroupNumber(info);
      return target < groups ? target : 0;
    }
    default: return group % groups;
  }
}

std::optional<KeyboardMap::KeyLevel> KeyboardMap::find(KeySym keysym, int group) const {
  if (!desc_ || group < 0 || group >= XkbNumKbdGroups) return std::nullopt;
  auto it = byGroup_[group].find(keysym);
  if (it == byGroup_[group].end()) return std::nullopt;
  return it->second;
}

KeyCode KeyboardMap::keycodeByName(std::string_view name) const {
  if (!desc_ || !desc_->names || !desc_->names->keys || name.size() > XkbKeyNameLength) return 0;
  for (int kc = desc_->min_key_code; kc <= desc_->max_key_code; ++kc) {
    const char* keyName = desc_->names->keys[kc].name;
    if (strnlen(keyName, XkbKeyNameLength) != name.size() || std::memcmp(keyName, name.data(), name.size()) != 0)
      continue;
    const auto keycode = static_cast<KeyCode>(kc);
    return XkbKeyNumGroups(desc_, kc) > 0 && !excluded_.count(keycode) ? keycode : 0;
  }
  return 0;
}

int KeyboardMap::levelFor(KeyCode keycode, int group, unsigned mods) const {
  if (!desc_ || XkbKeyNumGroups(desc_, keycode) == 0) return 0;
  XkbKeyTypePtr type = XkbKeyKeyType(desc_, keycode, groupOfKey(keycode, group));
  unsigned relevant = mods & type->mods.mask;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    if (entry.active && entry.mods.mask == relevant) return entry.level;
  }
  return 0;
}

unsigned KeyboardMap::modifiersOf(KeyCode keycode) const {
  return desc_ && desc_->map && desc_->map->modmap ? desc_->map->modmap[keycode] : 0;
}

bool KeyboardMap::isLockKey(KeyCode keycode) const {
  if (!desc_ || XkbKeyNumGroups(desc_, keycode) == 0) return false;
  KeySym sym = XkbKeySymEntry(desc_, keycode, 0, 0);
  return sym == XK_Caps_Lock || sym == XK_Num_Lock || sym == XK_Shift_Lock;
}

std::vector<KeyCode> KeyboardMap::emptyKeycodes() const {
  std::vector<KeyCode> empty;
  if (!desc_) return empty;
  for (int kc = desc_->min_key_code; kc <= desc_->max_key_code; ++kc)
    if (XkbKeyNumGroups(desc_, kc) == 0 && modifiersOf(static_cast<KeyCode>(kc)) == 0)
      empty.push_back(static_cast<KeyCode>(kc));
  return empty;
}

}  // namespace clavo::x11
