// The SMT classes in the symbol factory, the parser and the printers.
#include "interpreter/SmtRegistration.hh"

#include "mixfix/LiteralReaders.hh"
#include "mixfix/SymbolFactory.hh"
#include "smt/SMT.hh"

namespace
{
Symbol*
makeSMT_Symbol(const SymbolFactory::Request& request)
{
  return new SMT_Symbol(request.nameCode, request.nrArgs);
}

Symbol*
makeSMT_NumberSymbol(const SymbolFactory::Request& request)
{
  return new SMT_NumberSymbol(request.nameCode);
}

// The parser makes numbers only for symbols of the SMT_NumberSymbol class.
Term*
makeSMT_NumberTerm(Symbol* symbol, const mpq_class& value)
{
  return new SMT_NumberTerm(static_cast<SMT_NumberSymbol*>(symbol), value);
}

const mpq_class&
termNumber(const Term* t)
{
  return static_cast<const SMT_NumberTerm*>(t)->getValue();
}

const mpq_class&
dagNumber(const DagNode* d)
{
  return static_cast<const SMT_NumberDagNode*>(d)->getValue();
}
}  // namespace

void
registerSMT_Symbols()
{
  SymbolFactory::registerClass("SMT_Symbol", makeSMT_Symbol);
  SymbolFactory::registerClass("SMT_NumberSymbol", makeSMT_NumberSymbol);
  SymbolFactory::registerSMT_NumberTerms(makeSMT_NumberTerm);
  LiteralReaders::termReaders.smtNumber = termNumber;
  LiteralReaders::dagReaders.smtNumber = dagNumber;
}
