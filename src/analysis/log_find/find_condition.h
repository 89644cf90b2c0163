// A find condition over the lines of an analysis file, such as "TPS >= 90 && WB > 13.2 || knock":
// comparisons of fields and numbers, joined by &&, || and !, with parentheses. It is parsed once
// into a short program that each line runs on a small fixed stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/log_find/find_fields.h"

namespace arv {

// Where a condition stopped making sense: position counts characters from 1.
struct FindError {
  int position = 0;
  std::string expected;
  std::string message() const;  // "expected EXPECTED at position N"
  friend bool operator==(const FindError&, const FindError&) = default;
};

class FindCondition {
 public:
  // kphLines: the lines hold speeds in KPH; MPH and KPH in the condition are converted to them.
  static std::optional<FindCondition> parse(std::string_view text, bool kphLines,
                                            FindError* error = nullptr);

  bool matches(const FindLine& line) const;
  // The numeric fields the condition names, each once, in the order they first appear.
  const std::vector<FindField>& namedFields() const { return named_; }
  const std::string& text() const { return text_; }
  bool kphLines() const { return kphLines_; }

  enum class Op : uint8_t {
    Field,
    Number,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Not,
  };
  struct Step {
    Op op = Op::Number;
    FindField field = FindField::Rpm;
    double number = 0;
  };
  // The deepest stack a condition may need; deeper nesting is refused when parsing.
  static constexpr int kMaxDepth = 32;

 private:
  friend class FindParser;
  std::vector<Step> steps_;
  std::vector<FindField> named_;
  std::string text_;
  bool kphLines_ = false;
};

}  // namespace arv
