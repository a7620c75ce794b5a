// Moving down names and truth values.
#include "meta/MetaLevel.hh"

#include <cstring>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "core/DagNode.hh"
#include "core/Term.hh"

bool
MetaLevel::downQid(DagNode* metaQid, int& code) const
{
  if (metaQid->symbol() != getSymbol(SymbolHook::qidSymbol))
    return false;
  code = static_cast<QuotedIdentifierDagNode*>(metaQid)->getIdIndex();
  const char* text = Token::name(code);
  if (text[0] == '`' && text[1] != '\0' && text[2] == '\0' && std::strchr("()[]{},", text[1]) != nullptr)
    code = Token::encode(text + 1);
  return true;
}

bool
MetaLevel::downBool(DagNode* metaBool, bool& value) const
{
  for (bool b : {true, false})
    {
      const Term* t = (b ? trueTerm : falseTerm).getTerm();
      if (t != nullptr && metaBool->symbol() == t->symbol() && t->compareArgumentsToDag(metaBool) == 0)
        {
          value = b;
          return true;
        }
    }
  return false;
}
