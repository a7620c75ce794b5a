// MixfixModule: membership axioms, equations, rules and their conditions
// written as in a module: keyword, sides, condition, attributes, period.
// Terms go through their modules' printers, so the print flags apply.
#include <ostream>

#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Term.hh"
#include "foundation/Token.hh"
#include "mixfix/MixfixModule.hh"

namespace
{
void
writeCondition(std::ostream& s, const PreEquation* statement)
{
  if (statement->hasCondition())
    {
      s << " if ";
      printCondition(s, statement->getCondition());
    }
}

// The module whose side store keeps the statement's attributes.
const MixfixModule*
storeOf(const PreEquation* statement, const MixfixModule* fallback)
{
  // The cast gives null when the statement's module is not a MixfixModule; the printing module's
  // own store is then consulted.
  const MixfixModule* m = dynamic_cast<const MixfixModule*>(statement->getModule());
  return m != nullptr ? m : fallback;
}
}  // namespace

// Tries the fragment classes in turn; a fragment of no listed class writes nothing. The casts
// select the output operator for const Term*.
std::ostream&
printConditionFragment(std::ostream& s, const ConditionFragment* fragment)
{
  if (auto e = dynamic_cast<const EqualityConditionFragment*>(fragment))
    s << static_cast<const Term*>(e->getLhs()) << " = " << static_cast<const Term*>(e->getRhs());
  else if (auto t = dynamic_cast<const SortTestConditionFragment*>(fragment))
    {
      s << static_cast<const Term*>(t->getLhs()) << " : ";
      printSort(s, t->getSort());
    }
  else if (auto a = dynamic_cast<const AssignmentConditionFragment*>(fragment))
    s << static_cast<const Term*>(a->getLhs()) << " := " << static_cast<const Term*>(a->getRhs());
  else if (auto r = dynamic_cast<const RewriteConditionFragment*>(fragment))
    s << static_cast<const Term*>(r->getLhs()) << " => " << static_cast<const Term*>(r->getRhs());
  return s;
}

std::ostream&
printCondition(std::ostream& s, const Vector<ConditionFragment*>& condition)
{
  const char* separator = "";
  for (const ConditionFragment* fragment : condition)
    {
      s << separator;
      printConditionFragment(s, fragment);
      separator = " /\\ ";
    }
  return s;
}

// Metadata and print attribute are looked up in this module, so the call must be made on the
// module that storeOf() answers. Writes nothing at all for a statement without attributes.
void
MixfixModule::writeStatementAttributes(std::ostream& s, const PreEquation* statement, int itemType) const
{
  bool nonexec = statement->isNonexec();
  // The item type guards the two calls below: owise and variant are asked of equations only.
  bool equation = itemType == EQUATION;
  bool owise = equation && statement->isOwise();
  bool variant = equation && statement->isVariant();
  int label = statement->getLabel();
  int metadata = getMetadata(itemType, statement);
  const PrintAttribute* printAttribute = getPrintAttribute(itemType, statement);
  // This test must name each attribute written below. One left out would not appear when it stands
  // alone, and without the early return a bare "]" would be written, since the opening bracket
  // comes with the first item.
  if (!nonexec && !owise && !variant && label == -1 && metadata == -1 && printAttribute == nullptr)
    return;
  // The first item brings the bracket, later ones a blank: a nonexec statement labelled foo gives
  // " [nonexec label foo]".
  const char* separator = " [";
  auto item = [&]() -> std::ostream& {
    s << separator;
    separator = " ";
    return s;
  };
  if (nonexec)
    item() << "nonexec";
  if (owise)
    item() << "owise";
  if (variant)
    item() << "variant";
  if (label != -1)
    item() << "label " << Token::name(label);
  if (metadata != -1)
    item() << "metadata " << Token::name(metadata);
  // item() runs as the argument is evaluated, so the separator is out before the attribute writes
  // itself.
  if (printAttribute != nullptr)
    printAttribute->printAsWritten(item(), *statement);
  s << ']';
}

// The "c" joins the keyword, giving "cmb" for a conditional axiom and "mb" otherwise. Attributes
// follow the condition, and the period stands apart after a blank.
void
MixfixModule::printSortConstraint(std::ostream& s, const SortConstraint* sortConstraint) const
{
  if (sortConstraint->hasCondition())
    s << 'c';
  s << "mb " << static_cast<const Term*>(sortConstraint->getLhs()) << " : ";
  printSort(s, sortConstraint->getSort());
  writeCondition(s, sortConstraint);
  storeOf(sortConstraint, this)->writeStatementAttributes(s, sortConstraint, MEMB_AX);
  s << " .";
}

void
MixfixModule::printEquation(std::ostream& s, const Equation* equation) const
{
  // Same scheme as for membership axioms: "ceq" with a condition, "eq" without.
  if (equation->hasCondition())
    s << 'c';
  s << "eq " << static_cast<const Term*>(equation->getLhs()) << " = " << static_cast<const Term*>(equation->getRhs());
  writeCondition(s, equation);
  storeOf(equation, this)->writeStatementAttributes(s, equation, EQUATION);
  s << " .";
}

void
MixfixModule::printRule(std::ostream& s, const Rule* rule) const
{
  if (rule->hasCondition())
    s << 'c';
  s << "rl " << static_cast<const Term*>(rule->getLhs()) << " => " << static_cast<const Term*>(rule->getRhs());
  writeCondition(s, rule);
  // The item type must match the statement's class, as it selects which attributes are looked up.
  storeOf(rule, this)->writeStatementAttributes(s, rule, RULE);
  s << " .";
}
