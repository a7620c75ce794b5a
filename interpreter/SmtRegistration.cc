// The SMT classes for the symbol factory, the parser and the printers.
#include "interpreter/SmtRegistration.hh"

#include "mixfix/SymbolType.hh"
#include "smt/SMT.hh"

namespace
{
// The parser makes numbers only for symbols of the SMT_NumberSymbol class,
// integers in a sort of SMT type integer, rationals in the others.
const LiteralSupport smtNumbers{
  LiteralForm::SMT_NUMBER,
  [](Symbol* s, const Literal& v) -> Term* {
    return new SMT_NumberTerm(static_cast<SMT_NumberSymbol*>(s), mpq_class(v.integer, v.denominator));
  },
  [](const Term* t, Literal& v) {
    const mpq_class& value = static_cast<const SMT_NumberTerm*>(t)->getValue();
    v.integer = value.get_num();
    v.denominator = value.get_den();
    return true;
  },
  [](const DagNode* d, Literal& v) {
    const mpq_class& value = static_cast<const SMT_NumberDagNode*>(d)->getValue();
    v.integer = value.get_num();
    v.denominator = value.get_den();
    return true;
  }};

const SymbolClass records[] = {
  {.name = "SMT_Symbol",
   .kind = SymbolType::SMT_SYMBOL,
   .arity = SymbolClass::ANY_ARITY,
   .create = [](const SymbolClass::Request& r) -> Symbol* { return new SMT_Symbol(r.nameCode, r.nrArgs); }},
  {.name = "SMT_NumberSymbol",
   .kind = SymbolType::SMT_NUMBER_SYMBOL,
   .arity = 0,
   .create = [](const SymbolClass::Request& r) -> Symbol* { return new SMT_NumberSymbol(r.nameCode); },
   .literal = &smtNumbers},
};
}  // namespace

std::span<const SymbolClass>
smtSymbolClasses()
{
  return records;
}
