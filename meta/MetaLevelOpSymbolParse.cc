// The descent operations between token lists and meta-terms: parsing a
// list of quoted identifiers in a meta-module's syntax, and printing a
// meta-term in it as such a list. Neither computes in the module, so
// neither needs a subcontext or the module's protection.
#include "meta/MetaLevelOpSymbol.hh"

#include "builtins/BuiltInReplacement.hh"
#include "foundation/PointerMap.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaModule.hh"
#include "theories/free/FreeDagNode.hh"

bool
MetaLevelOpSymbol::metaParse(FreeDagNode* subject, RewritingContext& context)
{
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  ConnectedComponent* kind;
  Vector<int> codes;
  if (!metaLevel->downComponent(subject->getArgument(2), m, kind) ||
      !metaLevel->downQidList(subject->getArgument(1), codes))
    return false;
  int nrTokens = codes.length();
  Vector<Token> tokens(nrTokens);
  for (int i = 0; i < nrTokens; ++i)
    tokens[i].tokenize(codes[i], LineNumber::METALEVEL);

  Term* first;
  Term* second;
  int errorPosition = 0;
  int nrParses = m->parseTermQuietly(tokens, kind, first, second, errorPosition);
  DagNode* result;
  if (nrParses == 1)
    {
      first->symbol()->fillInSortInfo(first);
      result = metaLevel->upResultPair(first, m);
      first->deepSelfDestruct();
    }
  else if (nrParses >= 2)
    {
      first->symbol()->fillInSortInfo(first);
      second->symbol()->fillInSortInfo(second);
      result = metaLevel->upAmbiguity(first, second, m);
      first->deepSelfDestruct();
      second->deepSelfDestruct();
    }
  else
    result = metaLevel->upNoParse(errorPosition);
  return builtInReplace(subject, context, result);
}

bool
MetaLevelOpSymbol::metaPrettyPrint(FreeDagNode* subject, RewritingContext& context)
{
  // The options first: a set that does not come down must fail before the
  // module is built (and tells nothing about it).
  int printFlags;
  if (!metaLevel->downPrintOptionSet(subject->getArgument(2), printFlags))
    return false;
  MetaModule* m = downModuleArgument(subject);
  if (m == nullptr)
    return false;
  Term* t = metaLevel->downTerm(subject->getArgument(1), m);
  if (t == nullptr)
    return false;
  // As it stands: not normalised, so that what is printed is the term the
  // user wrote.
  Vector<int> codes;
  m->printToTokens(codes, t, printFlags);
  t->deepSelfDestruct();
  PointerMap qidMap(8);
  return builtInReplace(subject, context, metaLevel->upQidList(codes, qidMap));
}
