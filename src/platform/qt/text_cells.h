// What each opaque text of a window surface covered, by its reference point and alignment: a
// value drawn again at the same place first clears its own previous text, so that neither an
// older, wider value nor a glyph's overhang stays, and its padding blanks need not be painted.
#pragma once

#include <QRect>
#include <map>
#include <optional>
#include <tuple>

#include "platform/canvas.h"

namespace arv {

class TextCells {
 public:
  using Key = std::tuple<int, int, int, int>;  // x, y, horizontal and vertical alignment

  static Key keyOf(int x, int y, TextAlign align) {
    return {x, y, static_cast<int>(align.horizontal), static_cast<int>(align.vertical)};
  }
  // The area the text at `key` covered, forgotten; nothing when none is remembered.
  std::optional<QRect> take(const Key& key) {
    const auto it = covered_.find(key);
    if (it == covered_.end()) return std::nullopt;
    const QRect area = it->second;
    covered_.erase(it);
    return area;
  }
  void remember(const Key& key, const QRect& area) { covered_[key] = area; }
  // The area was painted afresh: texts that lay wholly inside it are gone.
  void forgetInside(const QRect& area) {
    std::erase_if(covered_, [&](const auto& entry) { return area.contains(entry.second); });
  }

 private:
  std::map<Key, QRect> covered_;
};

}  // namespace arv
