// The conditional.
#include "builtins/BranchSymbol.hh"

#include <cstring>
#include <deque>
#include <string>

#include "builtins/BuiltInReplacement.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/RedexPosition.hh"
#include "core/RewritingContext.hh"
#include "core/sorts/Sort.hh"
#include "core/SymbolMap.hh"
#include "core/Term.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The purposes "1", "2", ... of listed hooks; a deque keeps their texts in
// place as it grows.
const char*
purposeText(int k)
{
  // Static, so the pointers put into the lists stay valid after the call. On the first call k = 3
  // makes "1", "2" and "3" and returns the last; k must be at least 1.
  static std::deque<std::string> texts;
  while (static_cast<int>(texts.size()) < k)
    texts.push_back(std::to_string(texts.size() + 1));
  return texts[k - 1].c_str();
}

// The value of a purpose that is a decimal number without sign, or -1.
int
purposeNumber(const char* purpose)
{
  if (*purpose == '\0')
    return -1;
  long n = 0;
  for (const char* p = purpose; *p != '\0'; ++p)
    {
      if (*p < '0' || *p > '9')
        return -1;
      n = 10 * n + (*p - '0');
      // Tested after each digit, so a long text is given up early and the result fits an int.
      if (n > 1000000000)
        return -1;
    }
  return static_cast<int>(n);
}
}  // namespace

BranchSymbol::BranchSymbol(int id, int nrArgs)
  : FreeSymbol(id, nrArgs)
{
}

BranchSymbol::~BranchSymbol()
{
  // The symbol owns its test terms, attached or copied; a slot whose hook never came is null.
  for (Term* t : testTerms)
    {
      if (t != nullptr)
        t->deepSelfDestruct();
    }
}

bool
BranchSymbol::rangeSortNeverLeq(Sort*)
{
  return false;
}

bool
BranchSymbol::rangeSortAlwaysLeq(Sort*)
{
  return false;
}

bool
BranchSymbol::domainSortAlwaysLeq(Sort*, int)
{
  return false;
}

int
BranchSymbol::nrSelectable() const
{
  // Test i selects argument i + 1, so at most arity - 1 tests count: arity 3 with two tests gives
  // 2. Arity 0 gives -1, but both callers return before asking.
  int n = testTerms.length();
  int arity = getArity();
  return n < arity ? n : arity - 1;
}

bool
BranchSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "BranchSymbol") == 0)
    return data.empty();
  return FreeSymbol::attachIdHook(purpose, data);
}

// A hook can only select an argument that exists.
bool
BranchSymbol::attachTermHook(const char* purpose, Term* term)
{
  int k = purposeNumber(purpose);
  // Argument 0 is the one tested, so with arity 3 only the purposes "1" and "2" are taken.
  if (k >= 1 && k < getArity())
    {
      // Hooks may come in any order: "2" first leaves slot 0 null until "1" arrives.
      if (testTerms.length() < k)
        {
          int old = testTerms.length();
          testTerms.resize(k);
          for (int i = old; i < k; ++i)
            testTerms[i] = nullptr;
        }
      if (testTerms[k - 1] == nullptr)
        {
          testTerms[k - 1] = term;
          return true;
        }
    }
  return FreeSymbol::attachTermHook(purpose, term);
}

void
BranchSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (BranchSymbol* o = dynamic_cast<BranchSymbol*>(original))
    {
      int n = o->testTerms.length();
      int old = testTerms.length();
      if (old < n)
        {
          testTerms.resize(n);
          for (int i = old; i < n; ++i)
            testTerms[i] = nullptr;
        }
      for (int i = 0; i < n; ++i)
        {
          Term* from = o->testTerms[i];
          // Filled slots keep their own term. The others get a deep copy, since each symbol
          // destroys its terms itself.
          if (from != nullptr && testTerms[i] == nullptr)
            {
              Term* copy = from->deepCopy(map);
              copy->setLineNumber(from->getLineNumber());
              testTerms[i] = copy;
            }
        }
    }
  FreeSymbol::copyHooks(original, map);
}

bool
BranchSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  purposes.append("BranchSymbol");
  data.expandTo(data.length() + 1);
  FreeSymbol::listIdHooks(purposes, data);
  return true;
}

void
BranchSymbol::listTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms)
{
  int n = testTerms.length();
  for (int i = 0; i < n; ++i)
    {
      if (testTerms[i] != nullptr)
        {
          // The purpose is numbered by slot and not by count, so a term listed after a gap still
          // names the argument it selects.
          purposes.append(purposeText(i + 1));
          terms.append(testTerms[i]);
        }
    }
  FreeSymbol::listTermHooks(purposes, terms);
}

// The test terms are compared with normal forms.
void
BranchSymbol::postInterSymbolPass()
{
  for (Term*& t : testTerms)
    {
      if (t != nullptr)
        {
          // eqRewrite compares structure only, so a test term left unnormalised might not match a
          // reduced argument. normalize may return another term, hence the loop by reference.
          bool changed;
          t = t->normalize(true, changed);
        }
    }
  FreeSymbol::postInterSymbolPass();
}

// Every sort of the second argument's kind (but the kind itself) gets a
// declaration: the first domain sort as declared, every other position and
// the range that sort.
void
BranchSymbol::compileOpDeclarations()
{
  const Vector<OpDeclaration>& declarations = getOpDeclarations();
  if (!declarations.empty() && getArity() >= 2)
    {
      // A copy, since the loop adds declarations while these sorts are still needed. With arity 3,
      // first domain sort T and a sort S of the kind, it adds T S S -> S.
      Vector<Sort*> first(declarations[0].getDomainAndRange());
      const ConnectedComponent* kind = first[1]->getKind();
      int nrSorts = kind->getNrSorts();
      int arity = getArity();
      Vector<Sort*> sorts(arity + 1);
      sorts[0] = first[0];
      for (int i = 1; i < nrSorts; ++i)
        {
          Sort* s = kind->getSort(i);
          for (int j = 1; j <= arity; ++j)
            sorts[j] = s;
          addOpDeclaration(sorts, false);
        }
    }
  FreeSymbol::compileOpDeclarations();
}

void
BranchSymbol::pushRedexPositions(DagNode* subject, Vector<RedexPosition>& redexStack, int parentIndex)
{
  if (getArity() == 0)
    return;
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray();
  const NatSet& frozen = getFrozen();
  // Only the tested argument is marked eager: eqRewrite reduces it first, and the alternatives
  // just when no test matches.
  if (!frozen.contains(0) && !args[0]->isUnstackable())
    redexStack.append(RedexPosition(args[0], parentIndex, 0, RedexPosition::EAGER_POSITION));
  int n = nrSelectable();
  for (int i = 1; i <= n; ++i)
    {
      if (!frozen.contains(i) && !args[i]->isUnstackable())
        redexStack.append(RedexPosition(args[i], parentIndex, i, 0));
    }
}

bool
BranchSymbol::eqRewrite(DagNode* subject, RewritingContext& context)
{
  if (getArity() == 0)
    return FreeSymbol::eqRewrite(subject, context);
  DagNode** args = static_cast<FreeDagNode*>(subject)->argumentArray();
  reduceArgument(args[0], context);
  // Read after the reduction, which may have put another node in args[0].
  DagNode* test = args[0];
  int n = nrSelectable();
  for (int i = 0; i < n; ++i)
    {
      Term* t = testTerms[i];
      // The first match wins and its argument is passed on without being reduced here, nor are the
      // alternatives not chosen. If the second term matches, args[2] replaces the node.
      if (t != nullptr && t->symbol() == test->symbol() && t->compareArgumentsToDag(test) == 0)
        return builtInReplace(subject, context, args[i + 1]);
    }
  // No test matched, so the alternatives are reduced now, before the operator's own equations are
  // tried.
  for (int i = 1; i <= n; ++i)
    reduceArgument(args[i], context);
  return FreeSymbol::eqRewrite(subject, context);
}
