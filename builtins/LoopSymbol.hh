// The loop-mode state operator loop(input, state, output): a free symbol
// of three arguments whose behaviour is the program's own rules. Input and
// output are lists of quoted identifiers, one per token; the interpreter's
// loop mode hands each line typed to the state (injectInput) and prints
// the output part after each rewrite (extractOutput).
//
// The hooks name the quoted-identifier symbol, the empty list constant and
// the list constructor (an associative symbol). In a list the tokens ( ) [
// ] { } and , carry a backquote, as in names; a line of one token is that
// identifier alone.
#ifndef QUIVE_BUILTINS_LOOP_SYMBOL_HH
#define QUIVE_BUILTINS_LOOP_SYMBOL_HH

#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "theories/free/FreeSymbol.hh"

class AU_Symbol;
class QuotedIdentifierSymbol;

class LoopSymbol : public FreeSymbol
{
public:
  explicit LoopSymbol(int id);

  bool attachIdHook(const char* purpose, const Vector<const char*>& data) override;
  bool attachOpHook(const char* purpose, Symbol* op) override;
  void copyHooks(Symbol* original, SymbolMap* map) override;
  bool listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data) override;
  void listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) override;

  // Whether the three hooks are set, which the conversions need.
  bool ready() const { return qidSymbol != nullptr && nilQidListSymbol != nullptr && qidListSymbol != nullptr; }
  // loop(line, the state part of loopState, nil): a new dag.
  DagNode* injectInput(DagNode* loopState, const Vector<Token>& line);
  // The identifier list of a line: nil, one identifier, or a list.
  DagNode* makeQidList(const Vector<Token>& line);
  // The token codes of the output part of loopState, the backquotes of
  // ( ) [ ] { } and , dropped; false when it is no identifier list (the
  // codes of the identifiers before the first other element stay).
  bool extractOutput(DagNode* loopState, Vector<int>& tokens) const;

private:
  DagNode* makeNil() const;

  QuotedIdentifierSymbol* qidSymbol;
  Symbol* nilQidListSymbol;
  AU_Symbol* qidListSymbol;
};

#endif
