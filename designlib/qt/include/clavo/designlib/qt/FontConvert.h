#pragma once
// Fonts between the model's description and Qt's: family, point size and
// style (colour and character set stay with the model's font).
#include <QFont>

#include "clavo/model/core/Font.h"

namespace clavo::designlib::qt {

QFont toQFont(const model::TFont& font);
// Name, size and style of a Qt font copied into font.
void copyQFont(const QFont& from, model::TFont& font);

}  // namespace clavo::designlib::qt
