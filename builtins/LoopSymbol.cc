// The loop-mode state operator: hooks and the conversions between token
// lines and identifier lists.
#include "builtins/LoopSymbol.hh"

#include <cstring>
#include <memory>
#include <string>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/SymbolHooks.hh"
#include "core/RawDagArgumentIterator.hh"
#include "theories/au/AU_Symbol.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Converts between lines of tokens and the identifier lists held in a loop state. injectInput
// wraps a line with makeQidList and builds a fresh state around the old middle argument;
// extractOutput walks the third argument and gives back token codes. The two directions mirror
// each other on bracket and comma tokens, one adding a backquote and the other dropping it. The
// conversions dereference the hook symbols untested, so ready() must hold before they are called.
bool
isSpecial(char c)
{
  // strchr also finds the terminating null, so without the first test an empty name would count as
  // special.
  return c != '\0' && std::strchr("()[]{},", c) != nullptr;
}

// The code of an identifier's text as output: `( becomes (, and so on.
int
outputCode(int code)
{
  const char* text = Token::name(code);
  // Only a name of exactly two characters changes; a longer one that merely starts with a
  // backquote and a bracket is kept whole.
  if (text[0] == '`' && isSpecial(text[1]) && text[2] == '\0')
    return Token::encode(text + 1);
  return code;
}

// The three arguments of a new state, reused by every injection.
Vector<DagNode*> stateArguments(3);
}  // namespace

LoopSymbol::LoopSymbol(int id)
  : FreeSymbol(id, 3),
    qidSymbol(nullptr),
    nilQidListSymbol(nullptr),
    qidListSymbol(nullptr)
{
}

bool
LoopSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  // The hook carries no data, and any data makes the attachment fail.
  if (std::strcmp(purpose, "LoopSymbol") == 0)
    return data.empty();
  return FreeSymbol::attachIdHook(purpose, data);
}

bool
LoopSymbol::attachOpHook(const char* purpose, Symbol* op)
{
  if (std::strcmp(purpose, "qidSymbol") == 0)
    return attachSymbol(qidSymbol, op);
  if (std::strcmp(purpose, "nilQidListSymbol") == 0)
    return attachSymbol(nilQidListSymbol, op);
  if (std::strcmp(purpose, "qidListSymbol") == 0)
    return attachSymbol(qidListSymbol, op);
  return FreeSymbol::attachOpHook(purpose, op);
}

void
LoopSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (LoopSymbol* o = dynamic_cast<LoopSymbol*>(original))
    {
      copySymbol(qidSymbol, o->qidSymbol, map);
      copySymbol(nilQidListSymbol, o->nilQidListSymbol, map);
      copySymbol(qidListSymbol, o->qidListSymbol, map);
    }
  FreeSymbol::copyHooks(original, map);
}

bool
LoopSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("LoopSymbol");
  data.expandTo(data.length() + 1);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
LoopSymbol::listOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols)
{
  listSymbol("qidSymbol", qidSymbol, purposes, symbols);
  listSymbol("nilQidListSymbol", nilQidListSymbol, purposes, symbols);
  listSymbol("qidListSymbol", qidListSymbol, purposes, symbols);
  FreeSymbol::listOpHooks(purposes, symbols);
}

DagNode*
LoopSymbol::makeNil() const
{
  return nilQidListSymbol->createDagNode(Vector<DagNode*>());
}

DagNode*
LoopSymbol::makeQidList(const Vector<Token>& line)
{
  int length = line.length();
  if (length == 0)
    return makeNil();
  if (length == 1)
    return new QuotedIdentifierDagNode(qidSymbol, line[0].getCode());
  Vector<DagNode*> identifiers(length);
  for (int i = 0; i < length; ++i)
    {
      int code = line[i].getCode();
      const char* text = Token::name(code);
      // Only a token that is a single special character gets the backquote; outputCode undoes this
      // on the way out.
      if (isSpecial(text[0]) && text[1] == '\0')
        {
          char escaped[] = {'`', text[0], '\0'};
          code = Token::encode(escaped);
        }
      identifiers[i] = new QuotedIdentifierDagNode(qidSymbol, code);
    }
  return qidListSymbol->createDagNode(identifiers);
}

DagNode*
LoopSymbol::injectInput(DagNode* loopState, const Vector<Token>& line)
{
  // All three slots are refilled on each call, so nothing of an earlier line leaks into the new
  // state. The middle argument is the old state's own node, not a copy.
  stateArguments[0] = makeQidList(line);
  stateArguments[1] = static_cast<FreeDagNode*>(loopState)->argumentArray(3)[1];
  stateArguments[2] = makeNil();
  return createDagNode(stateArguments);
}

bool
LoopSymbol::extractOutput(DagNode* loopState, Vector<int>& tokens) const
{
  tokens.contractTo(0);
  DagNode* output = static_cast<FreeDagNode*>(loopState)->argumentArray(3)[2];
  Symbol* s = output->symbol();
  if (s == qidListSymbol)
    {
      std::unique_ptr<RawDagArgumentIterator> i(output->arguments());
      for (; i != nullptr && i->valid(); i->next())
        {
          DagNode* d = i->argument();
          // Tokens gathered before the foreign element stay in the vector, so a caller must look
          // at the return value before trusting the list to be whole.
          if (d->symbol() != qidSymbol)
            return false;
          tokens.append(outputCode(static_cast<QuotedIdentifierDagNode*>(d)->getIdIndex()));
        }
      return true;
    }
  if (s == qidSymbol)
    {
      tokens.append(outputCode(static_cast<QuotedIdentifierDagNode*>(output)->getIdIndex()));
      return true;
    }
  // The empty list succeeds with no tokens; any other symbol is a failure, also with no tokens.
  return s == nilQidListSymbol;
}
