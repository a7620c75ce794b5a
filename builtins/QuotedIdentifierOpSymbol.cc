// Quoted-identifier operators: hooks and evaluation.
#include "builtins/QuotedIdentifierOpSymbol.hh"

#include <cstring>

#include "builtins/BuiltInReplacement.hh"
#include "builtins/NumberHooks.hh"
#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/StringDagNode.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "core/RewritingContext.hh"
#include "foundation/NumberText.hh"
#include "foundation/Token.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
constexpr int QID = operationCode("qid");
constexpr int STRING = operationCode("string");
constexpr int MO = operationCode("mo");
}  // namespace

std::int64_t QuotedIdentifierOpSymbol::moCounter = 0;

// An operation of -1 means that no id-hook has set it yet, which is what copyHooks tests before
// taking the original's.
QuotedIdentifierOpSymbol::QuotedIdentifierOpSymbol(int id, int arity)
  : FreeSymbol(id, arity),
    operation(-1),
    quotedIdentifierSymbol(nullptr),
    stringSymbol(nullptr)
{
  setReductionKind(ARGUMENTS_THEN_EQREWRITE);
}

bool
QuotedIdentifierOpSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "QuotedIdentifierOpSymbol") != 0)
    return FreeSymbol::attachIdHook(purpose, data);
  return NumberHooks::attachOperation(operation, data);
}

bool
QuotedIdentifierOpSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  if (std::strcmp(purpose, "quotedIdentifierSymbol") == 0)
    return attachSymbol(quotedIdentifierSymbol, op);
  if (std::strcmp(purpose, "stringSymbol") == 0)
    return attachSymbol(stringSymbol, op);
  return FreeSymbol::attachOpHook(purpose, op);
}

void
QuotedIdentifierOpSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (QuotedIdentifierOpSymbol* o = dynamic_cast<QuotedIdentifierOpSymbol*>(original))
    {
      // Only what is still unset is taken over, so an operation attached to this symbol before the
      // copy is kept.
      if (operation == -1)
        operation = o->operation;
      copySymbol(quotedIdentifierSymbol, o->quotedIdentifierSymbol, map);
      copySymbol(stringSymbol, o->stringSymbol, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
QuotedIdentifierOpSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("QuotedIdentifierOpSymbol");
  // An entry is added even when the operation has no word, so that purposes and data keep matching
  // positions; that entry then stays empty.
  data.expandTo(data.length() + 1);
  const char* word = operation == QID ? "qid" : operation == MO ? "mo" : operation == STRING ? "string" : nullptr;
  if (word != nullptr)
    data[data.length() - 1].append(word);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
QuotedIdentifierOpSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listSymbol("quotedIdentifierSymbol", quotedIdentifierSymbol, purposes, symbols);
  listSymbol("stringSymbol", stringSymbol, purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

// Shared last step of "qid" and "mo": the subject's own cell becomes the identifier. Callers must
// have checked that quotedIdentifierSymbol is not null, since the new node is built with it.
bool
QuotedIdentifierOpSymbol::rewriteToIdentifier(DagNode* subject, RewritingContext& context, int idCode)
{
  return builtInRewrite(subject, context, [&](DagNode* s) {
    QuotedIdentifierDagNode::overwrite(s, quotedIdentifierSymbol, idCode);
  });
}

bool
QuotedIdentifierOpSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  // The argument access below assumes exactly one argument, so an operator of another arity goes
  // straight to its equations.
  if (getArity() != 1)
    return FreeSymbol::eqRewrite(subject, context);
  DagNode* x = static_cast<FreeDagNode*>(subject)->argumentArray(1)[0];
  // The argument is reduced before its symbol is examined, so an argument that only evaluates to
  // an identifier or a string is accepted as well.
  reduceArgument(x, context);
  bool isIdentifier = quotedIdentifierSymbol != nullptr && x->symbol() == quotedIdentifierSymbol;
  switch (operation)
    {
    case QID:
      if (quotedIdentifierSymbol != nullptr && stringSymbol != nullptr && x->symbol() == stringSymbol)
        {
          int idCode = Token::ropeToEscapedNameCode(static_cast<StringDagNode*>(x)->getValue());
          // A code of -1 means that the text makes no name. The subject is then still untouched,
          // and the break leads to the operator's own equations.
          if (idCode != -1)
            return rewriteToIdentifier(subject, context, idCode);
        }
      break;
    case STRING:
      if (isIdentifier && stringSymbol != nullptr)
        {
          // The node holds the code of the text without the apostrophe, so 'foo gives the string
          // "foo".
          int idCode = static_cast<QuotedIdentifierDagNode*>(x)->getIdIndex();
          return stringSymbol->rewriteToString(subject, context, Rope(Token::name(idCode)));
        }
      break;
    case MO:
      if (isIdentifier)
        {
          // The restart comes before the number is taken, so 'RESET itself yields '0 and the next
          // call '1. After '0, '1 and '2, an argument 'RESET gives '0 again and leaves the count
          // at 1.
          if (std::strcmp(Token::name(static_cast<QuotedIdentifierDagNode*>(x)->getIdIndex()), "RESET") == 0)
            moCounter = 0;
          int idCode = Token::encode(formatInt64(moCounter));
          // The count moves on before the rewrite is attempted, so whatever that returns, the same
          // number is not handed out again until a restart.
          ++moCounter;
          return rewriteToIdentifier(subject, context, idCode);
        }
      break;
    }
  // Reached when no case computed: the hook is missing, the argument has another symbol, the text
  // makes no name or the operation is not one of the three.
  return FreeSymbol::eqRewrite(subject, context);
}
