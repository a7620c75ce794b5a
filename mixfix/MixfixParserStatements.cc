// Building statements, conditions and the bodies of commands from the
// current parse. Lists in the grammar nest to the right, so each is read by
// a loop down its right spine; the terms themselves come from makeTerm.
#include "core/statements/AssignmentConditionFragment.hh"
#include "core/statements/EqualityConditionFragment.hh"
#include "core/statements/Equation.hh"
#include "core/statements/RewriteConditionFragment.hh"
#include "core/statements/Rule.hh"
#include "core/statements/SortConstraint.hh"
#include "core/statements/SortTestConditionFragment.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/MixfixParser.hh"

namespace
{
// Turns the current parse into a statement inserted in the module, or into the terms, conditions
// and strategy of a command. For a statement, the attributes are read first, then the condition,
// then the sides, and it is inserted only if its parts could be built. Commands hand their parts
// back through reference parameters, null ones included. Both use the same list and condition
// readers, which follow the engine's current parse and the current tokens, so a successful
// parseSentence must come first.
void
destroyTerms(Term* a, Term* b)
{
  if (a != nullptr)
    a->deepSelfDestruct();
  if (b != nullptr)
    b->deepSelfDestruct();
}

// Whether every fragment could be built; if not, the condition is emptied.
bool
conditionComplete(Vector<ConditionFragment*>& condition)
{
  bool complete = true;
  for (ConditionFragment* f : condition)
    {
      if (f == nullptr)
        complete = false;
    }
  if (!complete)
    {
      // Deleting null has no effect, so the mixed list can be walked whole; emptying it afterwards
      // leaves the caller no deleted fragments.
      for (ConditionFragment* f : condition)
        delete f;
      condition.contractTo(0);
    }
  return complete;
}
}

void
MixfixParser::insertStatement()
{
  makeStatement(parser.getRootNode());
}

void
MixfixParser::makeStatement(int node)
{
  StatementAttributes attributes;
  // The attributes are read before the body because they supply its label, flags and print items.
  if (actionOf(node) == MAKE_ATTRIBUTES)
    makeAttributes(child(node, 1), attributes);
  makeStatementBody(child(node, 0), attributes);
}

void
MixfixParser::makeAttributes(int node, StatementAttributes& attributes)
{
  // Child 0 of a list node is an attribute and child 1 the rest of the list; the last node has
  // another action, which ends the loop once its attribute is taken. A repeated label or metadata
  // replaces the earlier one, while flags and print items accumulate.
  for (int list = child(node, 0);; list = child(list, 1))
    {
      int attribute = child(list, 0);
      switch (actionOf(attribute))
        {
        case MAKE_LABEL_ATTRIBUTE:
          attributes.label = actionRecord(child(attribute, 0)).data;
          break;
        case MAKE_METADATA_ATTRIBUTE:
          attributes.metadata = firstToken(child(attribute, 0)).getCode();
          break;
        case MAKE_NONEXEC_ATTRIBUTE:
          attributes.flags |= NONEXEC;
          break;
        case MAKE_OWISE_ATTRIBUTE:
          attributes.flags |= OWISE;
          break;
        case MAKE_VARIANT_ATTRIBUTE:
          attributes.flags |= VARIANT;
          break;
        case MAKE_PRINT_ATTRIBUTE:
          attributes.flags |= PRINT;
          // A print attribute without items still sets the flag, so it is recorded with empty
          // lists.
          if (parser.getNumberOfChildren(attribute) > 0)
            makePrintList(child(attribute, 0), attributes);
          break;
        }
      if (actionOf(list) != MAKE_ATTRIBUTE_LIST)
        break;
    }
}

// Keeps printNames and printSorts in step: entry i of both describes one item, and a null sort
// marks a string.
void
MixfixParser::makePrintList(int node, StatementAttributes& attributes)
{
  for (;; node = child(node, 1))
    {
      int item = child(node, 0);
      int itemAction = actionOf(item);
      if (itemAction == MAKE_VARIABLE)
        {
          int variable = child(item, 0);
          const Action& variableAction = actionRecord(variable);
          int name = firstToken(variable).getCode();
          // X:Nat is stored as X, since its sort is appended separately; an alias keeps its
          // token's name whole.
          if (variableAction.action != MAKE_ALIAS_VARIABLE)
            {
              int prefix;
              int suffix;
              if (Token::split(name, prefix, suffix))
                name = prefix;
            }
          attributes.printNames.append(name);
          attributes.printSorts.append(module.getSorts()[variableAction.data]);
        }
      else if (itemAction == MAKE_STRING)
        {
          attributes.printNames.append(firstToken(item).getCode());
          attributes.printSorts.append(nullptr);
        }
      if (actionOf(node) != MAKE_PRINT_LIST)
        break;
    }
}

void
MixfixParser::makeStatementBody(int node, StatementAttributes& attributes)
{
  int kind = actionOf(node);
  Vector<ConditionFragment*> condition;
  if (kind == MAKE_CMB || kind == MAKE_CEQ || kind == MAKE_CRL)
    makeCondition(child(node, 1), condition);

  // A label in the body takes precedence over one from the attributes, and it moves the phrase
  // from child 0 to child 1. The value stays -1 when there is neither.
  int label = attributes.label;
  int body = child(node, 0);
  int phrase;
  if (actionOf(body) == MAKE_LABEL)
    {
      label = actionRecord(child(body, 0)).data;
      phrase = child(body, 1);
    }
  else
    phrase = child(body, 0);

  LineNumber position((*currentTokens)[currentOffset].getLineNumber());
  int flags = attributes.flags;
  // These warnings do not stop the statement: it can still be inserted, without the effect of the
  // flag.
  if (kind == MAKE_MB || kind == MAKE_CMB)
    {
      if (flags & OWISE)
        IssueWarning(position << ": owise attribute not allowed for membership axioms.");
      if (flags & VARIANT)
        IssueWarning(position << ": variant attribute not allowed for membership axioms.");
    }
  else if (kind == MAKE_RL || kind == MAKE_CRL)
    {
      if (flags & OWISE)
        IssueWarning(position << ": owise attribute not allowed for rules.");
      if (flags & VARIANT)
        IssueWarning(position << ": variant attribute not allowed for rules.");
    }

  Term* lhs = makeTerm(child(phrase, 0));
  Term* rhs = nullptr;
  Sort* sort = nullptr;
  bool complete = lhs != nullptr;
  if (kind == MAKE_MB || kind == MAKE_CMB)
    sort = getSortOfNode(child(phrase, 1));
  else
    {
      rhs = makeTerm(child(phrase, 1));
      complete = complete && rhs != nullptr;
    }
  if (!conditionComplete(condition) || !complete)
    {
      // A part that cannot be built (a built-in class is missing): there is
      // no statement to insert.
      destroyTerms(lhs, rhs);
      return;
    }

  PreEquation* statement;
  int itemType;
  if (kind == MAKE_MB || kind == MAKE_CMB)
    {
      SortConstraint* sortConstraint = new SortConstraint(label, lhs, sort, condition);
      if (flags & NONEXEC)
        sortConstraint->setNonexec();
      sortConstraint->setLineNumber(position.getLineNumber());
      module.insertSortConstraint(sortConstraint);
      statement = sortConstraint;
      itemType = MetadataStore::MEMB_AX;
    }
  else if (kind == MAKE_EQ || kind == MAKE_CEQ)
    {
      Equation* equation = new Equation(label, lhs, rhs, (flags & OWISE) != 0, condition);
      if (flags & NONEXEC)
        equation->setNonexec();
      if (flags & VARIANT)
        {
          // The condition is known to be complete here, so empty really means unconditional. A
          // conditional equation loses only the variant flag and is still inserted.
          if (condition.empty())
            equation->setVariant();
          else
            IssueWarning(position << ": variant attribute not allowed for conditional equations.");
        }
      equation->setLineNumber(position.getLineNumber());
      module.insertEquation(equation);
      statement = equation;
      itemType = MetadataStore::EQUATION;
    }
  else
    {
      Rule* rule = new Rule(label, lhs, rhs, condition);
      if (flags & NONEXEC)
        rule->setNonexec();
      rule->setLineNumber(position.getLineNumber());
      module.insertRule(rule);
      statement = rule;
      itemType = MetadataStore::RULE;
    }
  // This follows the insertion in all three branches, so the module has already received the
  // statement when metadata and print items are attached to it.
  if (attributes.metadata != -1)
    module.insertMetadata(itemType, statement, attributes.metadata);
  if (flags & PRINT)
    module.insertPrintAttribute(itemType, statement, attributes.printNames, attributes.printSorts);
}

// A conjunct that cannot be built is appended as null. makeStatementBody finds such entries
// through conditionComplete, while the command builders pass them on.
void
MixfixParser::makeCondition(int node, Vector<ConditionFragment*>& condition)
{
  for (;; node = child(node, 1))
    {
      condition.append(makeConditionFragment(child(node, 0)));
      if (actionOf(node) != MAKE_CONJUNCTION)
        break;
    }
}

ConditionFragment*
MixfixParser::makeConditionFragment(int node)
{
  int action = actionOf(node);
  // A fragment may sit under several pass-through nodes, and the switch needs the action of the
  // first other node below them.
  while (action == PASS_THRU)
    {
      node = child(node, 0);
      action = actionOf(node);
    }
  switch (action)
    {
    case MAKE_SORT_TEST:
      {
        int phrase = child(node, 0);
        Term* term = makeTerm(child(phrase, 0));
        if (term == nullptr)
          return nullptr;
        return new SortTestConditionFragment(term, getSortOfNode(child(phrase, 1)));
      }
    case MAKE_BOOL_CONDITION:
      {
        Term* term = makeTerm(child(node, 0));
        // A bare boolean term t becomes the fragment t = true. The true term is requested only
        // once t exists, so on failure there is at most t to destroy.
        Term* trueTerm = term == nullptr ? nullptr : module.makeTrueTerm();
        if (trueTerm == nullptr)
          {
            destroyTerms(term, nullptr);
            return nullptr;
          }
        return new EqualityConditionFragment(term, trueTerm);
      }
    case MAKE_EQUALITY_CONDITION:
    case MAKE_ASSIGNMENT_CONDITION:
    case MAKE_REWRITE_CONDITION:
      {
        // The three kinds share one layout, so the sides are built once and the action then picks
        // the class. Both are built before the test, and whichever one exists is destroyed if the
        // other is null.
        int phrase = child(node, 0);
        Term* left = makeTerm(child(phrase, 0));
        Term* right = makeTerm(child(phrase, 1));
        if (left == nullptr || right == nullptr)
          {
            destroyTerms(left, right);
            return nullptr;
          }
        if (action == MAKE_EQUALITY_CONDITION)
          return new EqualityConditionFragment(left, right);
        if (action == MAKE_ASSIGNMENT_CONDITION)
          return new AssignmentConditionFragment(left, right);
        return new RewriteConditionFragment(left, right);
      }
    }
  return nullptr;
}

void
MixfixParser::makeTermList(int node, Vector<Term*>& terms)
{
  for (;; node = child(node, 1))
    {
      terms.append(makeTerm(child(node, 0)));
      if (actionOf(node) != MAKE_TERM_LIST)
        break;
    }
}

// Each equation appends to both vectors, so entries added by one step belong together even when
// one of them is null.
void
MixfixParser::makeUnificationList(int node, Vector<Term*>& lhs, Vector<Term*>& rhs)
{
  for (;; node = child(node, 1))
    {
      int equation = child(node, 0);
      lhs.append(makeTerm(child(equation, 0)));
      rhs.append(makeTerm(child(equation, 1)));
      if (actionOf(node) != MAKE_UNIFICATION_LIST)
        break;
    }
}

void
MixfixParser::makeMatchCommand(Term*& pattern, Term*& subject, Vector<ConditionFragment*>& condition)
{
  int root = parser.getRootNode();
  int pair = child(root, 0);
  pattern = makeTerm(child(pair, 0));
  subject = makeTerm(child(pair, 1));
  // Under a such-that root the condition is child 2, not child 1. With any other root the caller's
  // vector is left as it was.
  if (actionOf(root) == MAKE_SUCH_THAT)
    makeCondition(child(root, 2), condition);
}

void
MixfixParser::makeUnifyCommand(Vector<Term*>& lhs, Vector<Term*>& rhs)
{
  // Here the root itself is the list, whereas makeVariantUnifyCommand finds it as child 0 of the
  // root.
  makeUnificationList(parser.getRootNode(), lhs, rhs);
}

void
MixfixParser::makeSearchCommand(Term*& initial, int& searchType, Term*& target, Vector<ConditionFragment*>& condition)
{
  int root = parser.getRootNode();
  int triple = child(root, 0);
  initial = makeTerm(child(triple, 0));
  // The search type is the data stored with the production that matched the arrow, so no token is
  // examined.
  searchType = actionRecord(child(triple, 1)).data;
  target = makeTerm(child(triple, 2));
  if (actionOf(root) == MAKE_SUCH_THAT)
    makeCondition(child(root, 2), condition);
}

void
MixfixParser::makeGetVariantsCommand(Term*& term, Vector<Term*>& constraints)
{
  int root = parser.getRootNode();
  term = makeTerm(child(root, 0));
  if (actionOf(root) == MAKE_SUCH_THAT)
    makeTermList(child(root, 2), constraints);
}

void
MixfixParser::makeVariantUnifyCommand(Vector<Term*>& lhs, Vector<Term*>& rhs, Vector<Term*>& constraints)
{
  int root = parser.getRootNode();
  makeUnificationList(child(root, 0), lhs, rhs);
  if (actionOf(root) == MAKE_SUCH_THAT)
    makeTermList(child(root, 2), constraints);
}

// The two parts are built independently, so either can be null while the other is not, and the
// caller has to check both.
void
MixfixParser::makeStrategyCommand(Term*& term, StrategyExpression*& strategy)
{
  int root = parser.getRootNode();
  term = makeTerm(child(root, 0));
  strategy = makeStrategy(child(root, 1));
}
