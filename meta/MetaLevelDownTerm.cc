// Moving down terms, term lists and pairs, conditions, substitutions,
// unification problems and print options.
//
// downTerm keeps an explicit stack: a frame per meta-term whose arguments
// are being converted, the arguments still to convert on a shared stack
// of pending meta-terms and the converted ones on a stack of terms, so
// that the depth of the meta-term costs no machine stack.
#include "meta/MetaLevel.hh"

#include "builtins/FloatSymbol.hh"
#include "builtins/FloatTerm.hh"
#include "builtins/QuotedIdentifierDagNode.hh"
#include "builtins/QuotedIdentifierSymbol.hh"
#include "builtins/QuotedIdentifierTerm.hh"
#include "builtins/StringSymbol.hh"
#include "builtins/StringTerm.hh"
#include "core/DagNode.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "mixfix/PrintState.hh"
#include "smt/SMT_NumberSymbol.hh"
#include "smt/SMT_NumberTerm.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/s/S_Symbol.hh"
#include "theories/s/S_Term.hh"

namespace
{
// Destroys the terms from index first onward and cuts the vector back to that length, so entries
// below first stay alive for their owner. downApplication passes the start of its own arguments;
// with the default of 0 the vector ends up empty.
void
deleteTerms(Vector<Term*>& terms, int first = 0)
{
  int nrTerms = terms.length();
  for (int i = first; i < nrTerms; ++i)
    terms[i]->deepSelfDestruct();
  terms.contractTo(first);
}

}  // namespace

// The lexical class of the name picks a built-in reading, tried first and only within the kind of
// the sort. When the module has no such built-in symbol in that kind, the switch is left and the
// name is looked up as an ordinary constant of the kind. Only the kind takes part in these
// lookups; the sort itself appears just in the advisory.
Term*
MetaLevel::downConstant(int nameCode, Sort* sort, MixfixModule* module)
{
  ConnectedComponent* kind = sort->getKind();
  switch (Token::specialProperty(nameCode))
    {
    case Token::NONZERO_NAT:
    case Token::NEGATIVE_INT:
    case Token::ZERO:
      if (Symbol* s = module->findSMT_NumberSymbol(kind, SMT_Info::INTEGER))
        {
          mpq_class value(mpz_class(Token::name(nameCode)));
          return new SMT_NumberTerm(static_cast<SMT_NumberSymbol*>(s), value);
        }
      break;
    case Token::RATIONAL:
      if (Symbol* s = module->findSMT_NumberSymbol(kind, SMT_Info::REAL))
        {
          mpz_class numerator;
          mpz_class denominator;
          Token::splitRational(nameCode, numerator, denominator);
          mpq_class value(numerator, denominator);
          // GMP expects rationals in lowest terms and the constructor does not reduce them: 2/4
          // has to become 1/2 before the value is used.
          value.canonicalize();
          return new SMT_NumberTerm(static_cast<SMT_NumberSymbol*>(s), value);
        }
      break;
    case Token::QUOTED_IDENTIFIER:
      if (Symbol* s = module->findQuotedIdentifierSymbol(kind))
        {
          // The term holds the identifier without its first character, the quote, hence the + 1
          // before encoding: 'abc is stored under the code of abc.
          return new QuotedIdentifierTerm(static_cast<QuotedIdentifierSymbol*>(s),
                                          Token::encode(Token::name(nameCode) + 1));
        }
      break;
    case Token::STRING_LITERAL:
      if (Symbol* s = module->findStringSymbol(kind))
        return new StringTerm(static_cast<StringSymbol*>(s), Token::stringToRope(nameCode));
      break;
    case Token::FLOAT_LITERAL:
      if (Symbol* s = module->findFloatSymbol(kind))
        return new FloatTerm(static_cast<FloatSymbol*>(s), Token::codeToDouble(nameCode));
      break;
    default:
      break;
    }
  // A constant is looked up as an operator with an empty domain. The kind passed as range is what
  // separates equally named constants of different kinds.
  static const Vector<ConnectedComponent*> noKinds;
  static const Vector<Term*> noArguments;
  if (Symbol* s = module->findSymbol(nameCode, noKinds, kind))
    return s->createTerm(noArguments);
  IssueAdvisory("could not find a constant " << quoted(Token::name(nameCode)) << " of sort " << quoted(sort)
                                             << " in meta-module " << quoted(nameOf(module)) << '.');
  return nullptr;
}

// Turns a quoted identifier into a constant or a variable by splitting its code into a name and a
// type name. A null result means nothing was built, so the caller has no term to clean up.
Term*
MetaLevel::downLeaf(DagNode* metaQid, MixfixModule* module)
{
  int code;
  if (!downQid(metaQid, code))
    return nullptr;
  int property = Token::auxProperty(code);
  int prefix;
  int suffix;
  if (property == Token::AUX_CONSTANT && Token::split(code, prefix, suffix) && suffix != -1)
    {
      Sort* sort;
      if (!downTypeName(suffix, module, sort))
        return nullptr;
      return downConstant(prefix, sort, module);
    }
  if (property == Token::AUX_VARIABLE && Token::split(code, prefix, suffix) && suffix != -1)
    {
      Sort* sort;
      if (!downTypeName(suffix, module, sort))
        return nullptr;
      // With the flag on, a variable gets another name code than the same variable converted with
      // the flag off. downUnificandPair uses this to keep the two sides of a disjoint problem
      // apart.
      int name = flagVariables ? (prefix | FLAGGED_VARIABLE) : prefix;
      return new VariableTerm(module->instantiateVariable(sort), name);
    }
  IssueAdvisory("did not expect " << quoted(Token::name(code)) << " in meta-module " << quoted(nameOf(module)) << '.');
  return nullptr;
}

// Builds one application from the converted terms in arguments[first ..]. On success they pass to
// the new term, on failure they are destroyed; either way the vector has length first on return,
// so the caller must not touch them again.
Term*
MetaLevel::downApplication(DagNode* metaTerm, int name, Vector<Term*>& arguments, int first, MixfixModule* module)
{
  // Filled only once every argument is down, so that no conversion sees
  // them half filled.
  static Vector<ConnectedComponent*> kinds;
  static Vector<Term*> args;
  int nrArgs = arguments.length() - first;
  kinds.resize(nrArgs);
  args.resize(nrArgs);
  // The pointers are copied out first because the vector is cut back before createTerm reads them.
  // The kinds of the actual arguments then select among operators that share a name.
  for (int i = 0; i < nrArgs; ++i)
    {
      args[i] = arguments[first + i];
      kinds[i] = kindOf(args[i]);
    }
  if (Symbol* s = module->findSymbol(name, kinds, nullptr))
    {
      arguments.contractTo(first);
      return s->createTerm(args);
    }
  int baseName;
  mpz_class exponent;
  // Reached only when no operator is declared under the whole name, so such a declaration wins. A
  // base f with exponent 3 becomes a single S_Term holding 3, not three nested applications.
  if (nrArgs == 1 && Token::specialProperty(name) == Token::ITERATION && Token::splitIteration(name, baseName, exponent))
    {
      Symbol* s = module->findSymbol(baseName, kinds, nullptr);
      // The cast gives null both for a missing base symbol and for one of another theory; these
      // cases, like a symbol without the ITER flag, go on to the advisory.
      S_Symbol* iterated = dynamic_cast<S_Symbol*>(s);
      if (iterated != nullptr && module->getSymbolType(s).hasFlag(SymbolType::ITER))
        {
          arguments.contractTo(first);
          return new S_Term(iterated, exponent, args[0]);
        }
    }
  IssueAdvisory("could not find an operator " << quoted(Token::name(name)) << " with appropriate domain in meta-module "
                                              << quoted(nameOf(module)) << " when trying to interprete metaterm "
                                              << quoted(metaTerm) << '.');
  deleteTerms(arguments, first);
  return nullptr;
}

// Works depth first and from left to right. For f(a, g(b)), f gets a frame with a and g(b)
// pending, and a goes to results. g then gets a frame with b pending and firstResult 1, and b
// makes results [a, b]. Building g leaves [a, g(b)], and building f leaves the single term
// returned. On failure each term built so far is destroyed and null is returned.
Term*
MetaLevel::downTerm(DagNode* metaTerm, MixfixModule* module)
{
  struct Frame
  {
    // Kept so that the advisory in downApplication can quote the whole application.
    DagNode* metaTerm;
    int name;
    // The pending arguments are pending[first .. end); those before next
    // are down, their terms the last next - first results.
    int first;
    int next;
    int end;
    // Length of results when the frame was pushed, and thus the index of this application's first
    // converted argument.
    int firstResult;
  };
  Symbol* qid = getSymbol(SymbolHook::qidSymbol);
  Symbol* application = getSymbol(SymbolHook::metaTermSymbol);
  Symbol* list = getSymbol(SymbolHook::metaArgSymbol);
  Symbol* emptyList = getSymbol(SymbolHook::emptyTermListSymbol);

  Vector<Frame> stack;
  Vector<DagNode*> pending;
  Vector<Term*> results;
  Vector<DagNode*> elements;
  DagNode* current = metaTerm;
  for (;;)
    {
      Symbol* s = current->symbol();
      if (s == qid)
        {
          Term* t = downLeaf(current, module);
          if (t == nullptr)
            {
              // Only results owns anything here: the frames and the pending vector just point at
              // existing dag nodes.
              deleteTerms(results);
              return nullptr;
            }
          results.append(t);
        }
      else if (s == application)
        {
          FreeDagNode* f = static_cast<FreeDagNode*>(current);
          DagNode* opName = f->getArgument(0);
          DagNode* arguments = f->getArgument(1);
          Symbol* argumentsSymbol = arguments->symbol();
          // An empty argument list fails silently: constants are written
          // as typed names.
          if (opName->symbol() != qid || argumentsSymbol == emptyList)
            {
              deleteTerms(results);
              return nullptr;
            }
          // Must be read before the arguments are appended. With 2 meta-terms already pending and
          // 3 arguments, the frame gets first 2, next 2 and end 5.
          int first = pending.length();
          // A list is flattened into its elements; any other node is itself the only argument.
          if (argumentsSymbol == list)
            {
              collectionElements(arguments, SymbolHook::emptyTermListSymbol, SymbolHook::metaArgSymbol, elements);
              for (DagNode* d : elements)
                pending.append(d);
            }
          else
            pending.append(arguments);
          // The cast relies on the test above, which has rejected an operator name without the
          // quoted identifier symbol.
          int name = static_cast<QuotedIdentifierDagNode*>(opName)->getIdIndex();
          stack.append({current, name, first, first, pending.length(), results.length()});
        }
      else
        {
          deleteTerms(results);
          return nullptr;
        }
      // The next meta-term to convert, building each application whose
      // arguments are all down on the way.
      for (;;)
        {
          // No frame is left, so the outermost meta-term is done and results holds exactly that
          // one term.
          if (stack.empty())
            return results[0];
          Frame& f = stack[stack.length() - 1];
          if (f.next < f.end)
            {
              // next moves on before the argument is converted, so that on return to this frame
              // the following one is taken. The break goes back to the outer loop with the new
              // current.
              current = pending[f.next++];
              break;
            }
          Term* t = downApplication(f.metaTerm, f.name, results, f.firstResult, module);
          if (t == nullptr)
            {
              // downApplication has already destroyed its own arguments and removed them, so this
              // reaches only the results waiting for outer frames and nothing is destroyed twice.
              deleteTerms(results);
              return nullptr;
            }
          // f refers into the stack, so f.first has to be read before the frame is removed.
          pending.contractTo(f.first);
          stack.contractTo(stack.length() - 1);
          results.append(t);
        }
    }
}

// Gives either all the terms, in list order and owned by the caller, or false and an empty vector.
// Old entries are dropped without being destroyed, so the caller must have dealt with them before.
// The terms may differ in kind.
bool
MetaLevel::downTermList(DagNode* metaList, MixfixModule* module, Vector<Term*>& terms)
{
  terms.contractTo(0);
  Vector<DagNode*> elements;
  collectionElements(metaList, SymbolHook::emptyTermListSymbol, SymbolHook::metaArgSymbol, elements);
  for (DagNode* d : elements)
    {
      Term* t = downTerm(d, module);
      if (t == nullptr)
        {
          deleteTerms(terms);
          return false;
        }
      terms.append(t);
    }
  return true;
}

// On true the caller owns both terms and they share a kind. On false it owns neither, and must not
// use left or right, which may still point at destroyed terms.
bool
MetaLevel::downTermPair(DagNode* metaLeft, DagNode* metaRight, Term*& left, Term*& right, MixfixModule* module)
{
  left = downTerm(metaLeft, module);
  if (left == nullptr)
    return false;
  right = downTerm(metaRight, module);
  if (right == nullptr)
    {
      left->deepSelfDestruct();
      return false;
    }
  if (kindOf(left) != kindOf(right))
    {
      // The advisory prints both terms, so it has to come before they are destroyed.
      IssueAdvisory("kind clash for terms " << quoted(left) << " and " << quoted(right) << " in meta-module "
                                            << quoted(nameOf(module)) << '.');
      left->deepSelfDestruct();
      right->deepSelfDestruct();
      return false;
    }
  return true;
}

bool
MetaLevel::downTermAndSort(DagNode* metaTerm, DagNode* metaSort, Term*& term, Sort*& sort, MixfixModule* module)
{
  // The sort goes first because a failure here leaves no term to destroy.
  if (!downSimpleSort(metaSort, module, sort))
    return false;
  term = downTerm(metaTerm, module);
  if (term == nullptr)
    return false;
  // Only kinds are compared: a term whose own sort is not below the given one still passes if both
  // lie in the same kind.
  if (kindOf(term) != sort->getKind())
    {
      IssueAdvisory("kind clash for term " << quoted(term) << " and sort " << quoted(sort) << " in meta-module "
                                           << quoted(nameOf(module)) << '.');
      term->deepSelfDestruct();
      return false;
    }
  return true;
}

// Sets fragment only when it returns true. A node with none of the four condition symbols is
// rejected without an advisory.
bool
MetaLevel::downConditionFragment(DagNode* metaFragment, MixfixModule* module, ConditionFragment*& fragment)
{
  Symbol* s = metaFragment->symbol();
  SymbolHook hook;
  if (s == getSymbol(SymbolHook::equalityConditionSymbol))
    hook = SymbolHook::equalityConditionSymbol;
  else if (s == getSymbol(SymbolHook::sortTestConditionSymbol))
    hook = SymbolHook::sortTestConditionSymbol;
  else if (s == getSymbol(SymbolHook::matchConditionSymbol))
    hook = SymbolHook::matchConditionSymbol;
  else if (s == getSymbol(SymbolHook::rewriteConditionSymbol))
    hook = SymbolHook::rewriteConditionSymbol;
  else
    return false;
  FreeDagNode* f = static_cast<FreeDagNode*>(metaFragment);
  Term* left;
  // The second argument of a sort test is a sort, not a term, so it cannot go through downTermPair
  // like those of the other three.
  if (hook == SymbolHook::sortTestConditionSymbol)
    {
      Sort* sort;
      if (!downTermAndSort(f->getArgument(0), f->getArgument(1), left, sort, module))
        return false;
      fragment = new SortTestConditionFragment(left, sort);
      return true;
    }
  Term* right;
  if (!downTermPair(f->getArgument(0), f->getArgument(1), left, right, module))
    return false;
  if (hook == SymbolHook::equalityConditionSymbol)
    fragment = new EqualityConditionFragment(left, right);
  else if (hook == SymbolHook::matchConditionSymbol)
    fragment = new AssignmentConditionFragment(left, right);
  else
    fragment = new RewriteConditionFragment(left, right);
  return true;
}

// Keeps the fragments in the order of the conjunction and is all or nothing.
bool
MetaLevel::downCondition(DagNode* metaCondition, MixfixModule* module, Vector<ConditionFragment*>& condition)
{
  condition.contractTo(0);
  Vector<DagNode*> elements;
  collectionElements(metaCondition, SymbolHook::noConditionSymbol, SymbolHook::conjunctionSymbol, elements);
  for (DagNode* d : elements)
    {
      ConditionFragment* fragment;
      if (!downConditionFragment(d, module, fragment))
        {
          // The failing fragment was never created, so only those before it need deleting: if the
          // third fails, two are deleted.
          for (ConditionFragment* c : condition)
            delete c;
          condition.contractTo(0);
          return false;
        }
      condition.append(fragment);
    }
  return true;
}

bool
MetaLevel::downAssignment(DagNode* metaAssignment, MixfixModule* module, Vector<Term*>& variables, Vector<Term*>& values)
{
  if (!isHook(metaAssignment, SymbolHook::assignmentSymbol))
    return false;
  FreeDagNode* f = static_cast<FreeDagNode*>(metaAssignment);
  Term* variable;
  Term* value;
  if (!downTermPair(f->getArgument(0), f->getArgument(1), variable, value, module))
    return false;
  // The pair already agrees in kind; here the left side must also be a variable, so an assignment
  // to a constant or an application fails.
  if (dynamic_cast<VariableTerm*>(variable) == nullptr)
    {
      variable->deepSelfDestruct();
      value->deepSelfDestruct();
      return false;
    }
  // Both vectors grow together, and only after the last check, so that variables[i] belongs to
  // values[i] even when a later assignment fails.
  variables.append(variable);
  values.append(value);
  return true;
}

// Fills two parallel vectors, or empties both on failure. Repeated variables are not merged:
// assigning one twice gives two entries.
bool
MetaLevel::downSubstitution(DagNode* metaSubstitution,
                            MixfixModule* module,
                            Vector<Term*>& variables,
                            Vector<Term*>& values)
{
  variables.contractTo(0);
  values.contractTo(0);
  Vector<DagNode*> elements;
  collectionElements(metaSubstitution, SymbolHook::emptySubstitutionSymbol, SymbolHook::substitutionSymbol, elements);
  for (DagNode* d : elements)
    {
      if (!downAssignment(d, module, variables, values))
        {
          // Pairs go from the last to the first.
          for (int i = variables.length() - 1; i >= 0; --i)
            {
              variables[i]->deepSelfDestruct();
              values[i]->deepSelfDestruct();
            }
          variables.contractTo(0);
          values.contractTo(0);
          return false;
        }
    }
  return true;
}

bool
MetaLevel::downUnificandPair(DagNode* metaPair, Vector<Term*>& lhs, Vector<Term*>& rhs, MixfixModule* module, bool disjoint)
{
  if (!isHook(metaPair, SymbolHook::unificandPairSymbol))
    return false;
  FreeDagNode* f = static_cast<FreeDagNode*>(metaPair);
  // The sides are converted separately rather than by downTermPair because the flag has to change
  // between them; the kind check is therefore done here as well.
  Term* left = downTerm(f->getArgument(0), module);
  if (left == nullptr)
    return false;
  flagVariables = disjoint;
  Term* right = downTerm(f->getArgument(1), module);
  // Cleared before the null test, so a failed right side cannot leave the flag on for later
  // conversions.
  flagVariables = false;
  if (right == nullptr)
    {
      left->deepSelfDestruct();
      return false;
    }
  if (kindOf(left) != kindOf(right))
    {
      IssueAdvisory("kind clash for unificand pair" << quoted(metaPair) << " in meta-module " << quoted(nameOf(module))
                                                    << '.');
      left->deepSelfDestruct();
      right->deepSelfDestruct();
      return false;
    }
  lhs.append(left);
  rhs.append(right);
  return true;
}

// Pair i ends up as lhs[i] and rhs[i]. A problem that is not a conjunction is treated as one pair.
bool
MetaLevel::downUnificationProblem(DagNode* metaProblem,
                                  Vector<Term*>& lhs,
                                  Vector<Term*>& rhs,
                                  MixfixModule* module,
                                  bool disjoint)
{
  lhs.contractTo(0);
  rhs.contractTo(0);
  Vector<DagNode*> elements;
  if (isHook(metaProblem, SymbolHook::unificationConjunctionSymbol))
    argumentsOf(metaProblem, elements);
  else
    elements.append(metaProblem);
  for (DagNode* d : elements)
    {
      if (!downUnificandPair(d, lhs, rhs, module, disjoint))
        {
          // A failing pair adds to neither vector, so both hold just the complete pairs before it.
          deleteTerms(lhs);
          deleteTerms(rhs);
          return false;
        }
    }
  return true;
}

// Combines the flags with a bitwise or, so order and repetition do not matter, and no options give
// 0. On false printFlags may hold the flags met before the unknown option and should not be used.
bool
MetaLevel::downPrintOptionSet(DagNode* metaOptions, int& printFlags) const
{
  static const struct
  {
    SymbolHook hook;
    int flag;
  } options[] = {{SymbolHook::mixfixSymbol, PrintState::PF_MIXFIX},
                 {SymbolHook::withParensSymbol, PrintState::PF_PARENS},
                 {SymbolHook::formatPrintOptionSymbol, PrintState::PF_FORMAT},
                 {SymbolHook::flatSymbol, PrintState::PF_FLAT},
                 {SymbolHook::numberSymbol, PrintState::PF_NUMBER},
                 {SymbolHook::ratSymbol, PrintState::PF_RAT}};
  printFlags = 0;
  Vector<DagNode*> elements;
  collectionElements(metaOptions, SymbolHook::emptyPrintOptionSetSymbol, SymbolHook::printOptionSetSymbol, elements);
  for (DagNode* d : elements)
    {
      bool known = false;
      for (const auto& o : options)
        {
          if (isHook(d, o.hook))
            {
              printFlags |= o.flag;
              known = true;
              break;
            }
        }
      if (!known)
        return false;
    }
  return true;
}
