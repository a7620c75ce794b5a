// Free operators of one argument on quoted identifiers, named by the word
// of their id-hook: "qid" makes the identifier of a string's text (white
// space and backquotes separating its pieces), "string" the string of an
// identifier's text, and "mo" the identifiers '0, '1, '2, ... in turn, the
// count being one for the whole process that the identifier 'RESET
// restarts at '0.
//
// The operator computes only when its argument is a constant of the hook
// symbol it needs (the quoted identifier or the string symbol) and, for
// "qid", the text makes a name; otherwise its own equations apply.
#ifndef QUIVE_BUILTINS_QUOTED_IDENTIFIER_OP_SYMBOL_HH
#define QUIVE_BUILTINS_QUOTED_IDENTIFIER_OP_SYMBOL_HH

#include <cstdint>

#include "theories/free/FreeSymbol.hh"

class QuotedIdentifierSymbol;
class StringSymbol;

class QuotedIdentifierOpSymbol : public FreeSymbol
{
public:
  QuotedIdentifierOpSymbol(int id, int arity);

  bool eqRewrite(DagNode* subject, RewritingContext& context) override;
  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

private:
  bool rewriteToIdentifier(DagNode* subject, RewritingContext& context, int idCode);

  // The count of "mo", shared by every such operator.
  static std::int64_t moCounter;

  int operation;
  QuotedIdentifierSymbol* quotedIdentifierSymbol;
  StringSymbol* stringSymbol;
};

#endif
