// Parsing a find condition by recursive descent into postfix steps, and running the steps on a
// line. Precedence, loosest first: ||, &&, !, then a comparison or a field that is a condition.
#include "analysis/log_find/find_condition.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace arv {

// Compiles a typed condition into a list of postfix steps and runs that list on single log lines.
// FindCondition::parse hands the text to a FindParser, whose methods descend from the loosest
// operator to the operands and append an operator once its operands are written, so the order of
// the steps settles precedence. The parser also counts how deep the evaluation stack will get;
// parse refuses what would not fit, which lets matches use a fixed array without bounds checks.
// The first failure ends the parse.
std::string FindError::message() const {
  return "expected " + expected + " at position " + std::to_string(position);
}

namespace {

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '%';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Recursive descent over the text, writing the steps straight into the condition (a friend).
class FindParser {
 public:
  FindParser(std::string_view text, FindCondition& out) : text_(text), out_(out) {}

  bool parse() {
    skipSpace();
    if (pos_ == text_.size()) return fail("a condition");
    if (!parseOr()) return false;
    // parseOr stops at the first token that cannot continue the condition, so leftover text is an
    // error: PE CL fails at position 4.
    if (pos_ != text_.size()) return fail("&&, || or the end of the condition");
    return true;
  }
  const FindError& error() const { return error_; }
  // The deepest the evaluation stack gets for the parsed steps.
  int maxDepth() const { return maxDepth_; }

 private:
  using Op = FindCondition::Op;

  // Or is emitted after both sides, so knock || PE && CL becomes knock, PE, CL, And, Or. Chains
  // group to the left, which keeps the stack from growing with their length.
  bool parseOr() {
    if (!parseAnd()) return false;
    while (take("||")) {
      if (!parseAnd()) return false;
      emit(Op::Or);
    }
    return true;
  }

  bool parseAnd() {
    if (!parseUnary()) return false;
    while (take("&&")) {
      if (!parseUnary()) return false;
      emit(Op::And);
    }
    return true;
  }

  // The operand of ! may be a whole comparison, so !RPM > 3000 negates the comparison, not RPM. A
  // != in this place is left for parsePrimary, which reports a missing operand.
  bool parseUnary() {
    if (peek() == '!' && peekAt(1) != '=') {
      ++pos_;
      skipSpace();
      if (!parseUnary()) return false;
      emit(Op::Not);
      return true;
    }
    return parsePrimary();
  }

  bool parsePrimary() {
    if (peek() == '(') {
      ++pos_;
      skipSpace();
      // At most 16 parentheses may be open at once, which bounds the recursion through them. A
      // failure leaves the count raised, as the parse ends there.
      if (++nesting_ > FindCondition::kMaxDepth / 2) return fail("a shallower nesting");
      if (!parseOr()) return false;
      --nesting_;
      if (!take(")")) return fail("&&, || or )");
      return true;
    }
    const size_t start = pos_;
    std::optional<FindField> field;
    if (!readOperand(field)) return false;
    if (field && !isNumericField(*field)) return true;  // a flag or record: a condition itself
    const std::optional<Op> comparison = readComparison();
    if (!comparison) {
      // RPM && TPS fails here at position 5; nameEnd_ keeps the spaces skipped after RPM out of
      // the message.
      std::string expected = "a comparison (<, <=, >, >=, == or !=)";
      if (field) expected += " after " + std::string(text_.substr(start, nameEnd_ - start));
      return fail(expected);
    }
    std::optional<FindField> right;
    const size_t rightStart = pos_;
    if (!readOperand(right)) return false;
    if (right && !isNumericField(*right)) {
      return failAt(rightStart, "a number or a field with a value");
    }
    emit(*comparison);
    return true;
  }

  // A number or a field name; field tells which field it was (nothing for a number).
  bool readOperand(std::optional<FindField>& field) {
    field.reset();
    const size_t start = pos_;
    if (isDigit(peek()) || peek() == '.' ||
        (peek() == '-' && (isDigit(peekAt(1)) || peekAt(1) == '.'))) {
      return readNumber();
    }
    if (!isNameChar(peek())) return fail("a field name, a number, ! or (");
    while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
    nameEnd_ = pos_;
    field = findFieldNamed(text_.substr(start, pos_ - start));
    if (!field) return failAt(start, "a field name such as RPM, TPS, WB, PE or knock");
    emitField(*field);
    skipSpace();
    return true;
  }

  // Takes an optional minus, digits and at most one point: -.5 passes, while a lone point, 1.2.3
  // and 1e5 fail, the last because e is a name character.
  bool readNumber() {
    const size_t start = pos_;
    if (peek() == '-') ++pos_;
    bool digits = false;
    while (isDigit(peek())) ++pos_, digits = true;
    if (peek() == '.') {
      ++pos_;
      while (isDigit(peek())) ++pos_, digits = true;
    }
    if (!digits || isNameChar(peek()) || peek() == '.') return failAt(start, "a number");
    // strtod needs a terminated string and text_ is only a view, so the number is copied into a
    // zeroed buffer. That leaves room for 63 characters.
    std::array<char, 64> buffer{};
    const size_t length = std::min(pos_ - start, buffer.size() - 1);
    std::copy_n(text_.data() + start, length, buffer.data());
    if (pos_ - start >= buffer.size()) return failAt(start, "a shorter number");
    FindCondition::Step step;
    step.op = Op::Number;
    step.number = std::strtod(buffer.data(), nullptr);
    push(step);
    skipSpace();
    return true;
  }

  std::optional<Op> readComparison() {
    struct Symbol {
      std::string_view text;
      Op op;
    };
    // The two-character symbols come first; otherwise < would match the start of <= and leave the
    // = to be read as an operand.
    static constexpr std::array<Symbol, 6> kSymbols{{{"<=", Op::LessEqual},
                                                     {">=", Op::GreaterEqual},
                                                     {"==", Op::Equal},
                                                     {"!=", Op::NotEqual},
                                                     {"<", Op::Less},
                                                     {">", Op::Greater}}};
    for (const Symbol& s : kSymbols) {
      if (take(s.text)) return s.op;
    }
    return std::nullopt;
  }

  void emitField(FindField field) {
    FindCondition::Step step;
    step.op = Op::Field;
    step.field = field;
    push(step);
    // Each numeric field is listed once, as a stretch keeps one maximum per entry. WB and AFR
    // share an entry because both names map to Wideband.
    if (isNumericField(field) &&
        std::find(out_.named_.begin(), out_.named_.end(), field) == out_.named_.end()) {
      out_.named_.push_back(field);
    }
  }

  // A binary operator replaces two values with one, so the depth falls by one; Not replaces one
  // with one, so its decrement is undone.
  void emit(Op op) {
    FindCondition::Step step;
    step.op = op;
    out_.steps_.push_back(step);
    --depth_;
    if (op == Op::Not) ++depth_;
  }

  // RPM > 3000 && TPS > 90 peaks at 3, when the first comparison's result waits below TPS and 90.
  void push(const FindCondition::Step& step) {
    out_.steps_.push_back(step);
    maxDepth_ = std::max(maxDepth_, ++depth_);
  }

  bool take(std::string_view symbol) {
    if (text_.substr(pos_, symbol.size()) != symbol) return false;
    pos_ += symbol.size();
    skipSpace();
    return true;
  }

  char peek() const { return peekAt(0); }
  char peekAt(size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void skipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
      ++pos_;
    }
  }
  bool fail(std::string expected) { return failAt(pos_, std::move(expected)); }
  bool failAt(size_t position, std::string expected) {
    error_ = {static_cast<int>(position) + 1, std::move(expected)};
    return false;
  }

  std::string_view text_;
  FindCondition& out_;
  size_t pos_ = 0;
  size_t nameEnd_ = 0;
  int depth_ = 0;
  int maxDepth_ = 0;
  int nesting_ = 0;
  FindError error_;
};

std::optional<FindCondition> FindCondition::parse(std::string_view text, bool kphLines,
                                                  FindError* error) {
  FindCondition condition;
  FindParser parser(text, condition);
  const bool parsed = parser.parse();
  // matches has room for kMaxDepth values, so this check must stay ahead of any use of the steps.
  if (parsed && parser.maxDepth() > kMaxDepth) {
    if (error != nullptr) *error = {1, "a shorter condition"};
    return std::nullopt;
  }
  if (!parsed) {
    if (error != nullptr) *error = parser.error();
    return std::nullopt;
  }
  condition.text_ = std::string(text);
  condition.kphLines_ = kphLines;
  return condition;
}

// Operands are pushed and operators replace them with 1 or 0. For TPS >= 90 && WB > 13.2 on a line
// with TPS 95 and WB 12.8, the comparisons leave 1 and 0, and And turns them into 0: no match.
bool FindCondition::matches(const FindLine& line) const {
  std::array<double, kMaxDepth> stack{};
  int top = -1;
  for (const Step& step : steps_) {
    switch (step.op) {
      case Op::Field:
        stack[static_cast<size_t>(++top)] = findFieldValue(step.field, line, kphLines_);
        continue;
      case Op::Number:
        stack[static_cast<size_t>(++top)] = step.number;
        continue;
      case Op::Not:
        stack[static_cast<size_t>(top)] = stack[static_cast<size_t>(top)] != 0 ? 0 : 1;
        continue;
      default:
        break;
    }
    const double b = stack[static_cast<size_t>(top--)];
    double& a = stack[static_cast<size_t>(top)];
    switch (step.op) {
      case Op::Less:
        a = a < b;
        break;
      case Op::LessEqual:
        a = a <= b;
        break;
      case Op::Greater:
        a = a > b;
        break;
      case Op::GreaterEqual:
        a = a >= b;
        break;
      case Op::Equal:
        a = a == b;
        break;
      case Op::NotEqual:
        a = a != b;
        break;
      case Op::And:
        a = (a != 0 && b != 0);
        break;
      case Op::Or:
        a = (a != 0 || b != 0);
        break;
      default:
        break;
    }
  }
  // A parsed condition leaves exactly one value. A default-constructed one has no steps, so top
  // stays at -1 and nothing matches.
  return top == 0 && stack[0] != 0;
}

}  // namespace arv
