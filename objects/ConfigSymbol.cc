// ConfigSymbol: filing the rules, and object-message rewriting of whole
// configurations.
#include "objects/ConfigSymbol.hh"

#include <iostream>

#include "core/LhsAutomaton.hh"
#include "core/statements/Rule.hh"
#include "core/subproblems/Subproblem.hh"
#include "core/Term.hh"
#include "foundation/Diagnostics.hh"
#include "objects/ObjectSystemRewritingContext.hh"
#include "theories/acu/ACU_DagNode.hh"
#include "theories/acu/ACU_ExtensionInfo.hh"
#include "theories/acu/ACU_TreeDagNode.hh"
#include "theories/acu/ACU_Term.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// Sorts the operator's rules into those that join one object with one message and the rest, then
// rewrites a configuration in one pass. That pass gathers elements by name into an ObjectMap, runs
// each queued message through the rules filed under its operator, and collects what is left in a
// Remainder from which the new configuration is built. Both containers are garbage collection
// roots, because reductions run while they are in use. The remaining rules are tried on the
// rebuilt configuration, or on the subject itself if nothing was delivered. Rule sets must be
// filled by compileRules before a rewrite, and their rotation positions carry over from one call
// to the next.
void
indent(std::ostream& s, int level)
{
  for (int i = 0; i < level; ++i)
    s << "  ";
}
}  // namespace

ConfigSymbol::ConfigSymbol(int id, const Vector<int>& strategy, bool memo, Term* identity)
  : ACU_Symbol(id, strategy, memo, identity, false)
{
}

void
ConfigSymbol::ObjectMap::markReachableNodes()
{
  for (const auto& [name, queue] : *this)
    {
      // The key may be a node that only a deleted object held.
      name->mark();
      // A queue has no object when only messages bore this name, or when a rule's result no longer
      // held the object.
      if (queue.object != nullptr)
        queue.object->mark();
      for (DagNode* m : queue.messages)
        m->mark();
    }
}

void
ConfigSymbol::ObjectMap::dump(std::ostream& s, int indentLevel) const
{
  indent(s, indentLevel);
  s << "begin{ObjectMap}\n";
  for (const auto& [name, queue] : *this)
    {
      indent(s, indentLevel + 1);
      s << name << '\n';
      indent(s, indentLevel + 2);
      if (queue.object != nullptr)
        s << queue.object << '\n';
      else
        s << "*** NO OBJECT ***\n";
      for (DagNode* m : queue.messages)
        {
          indent(s, indentLevel + 2);
          s << m << '\n';
        }
      s << '\n';
    }
  indent(s, indentLevel);
  s << "end{ObjectMap}\n";
}

void
ConfigSymbol::Remainder::markReachableNodes()
{
  // Multiplicities are plain numbers, so only the nodes need marking; add() appends to both
  // vectors, which keeps them the same length.
  for (DagNode* d : dagNodes)
    d->mark();
}

void
ConfigSymbol::Remainder::dump(std::ostream& s, int indentLevel) const
{
  indent(s, indentLevel);
  s << "begin{Remainder}\n";
  int n = dagNodes.length();
  for (int i = 0; i < n; ++i)
    {
      indent(s, indentLevel + 1);
      s << multiplicities[i] << '\t' << dagNodes[i] << '\n';
    }
  indent(s, indentLevel);
  s << "end{Remainder}\n";
}

// Gives null for a constant, for a node without an argument iterator and for one whose iterator
// starts out exhausted. Callers take null to mean that the element has no name and cannot take
// part in delivery.
DagNode*
ConfigSymbol::firstArgument(DagNode* d)
{
  if (d->symbol()->getArity() == 0)
    return nullptr;
  if (FreeDagNode* f = dynamic_cast<FreeDagNode*>(d))
    return f->getArgument(0);
  RawDagArgumentIterator* a = d->arguments();
  DagNode* first = nullptr;
  if (a != nullptr)
    {
      if (a->valid())
        first = a->argument();
      // The iterator belongs to the caller, so it is deleted here once the argument has been read.
      delete a;
    }
  return first;
}

bool
ConfigSymbol::isObjectMessageRule(Term* lhs, Term*& objectTerm, Term*& messageTerm) const
{
  // Both outputs are cleared first, so they stay null on every path that returns false.
  objectTerm = nullptr;
  messageTerm = nullptr;
  if (lhs->symbol() != this)
    return false;
  Term* object = nullptr;
  Term* message = nullptr;
  // The cast relies on the test above that this operator is on top.
  for (const ACU_Term::Pair& p : static_cast<const ACU_Term*>(lhs)->getArguments())
    {
      if (p.multiplicity != 1)
        return false;
      // The null tests let each role be filled once. With two objects on the left-hand side, the
      // second fails the object test, then normally the message test too, and the rule is refused.
      if (inSet(objectSymbols, p.term->symbol()) && object == nullptr)
        object = p.term;
      else if (inSet(messageSymbols, p.term->symbol()) && message == nullptr)
        message = p.term;
      else
        return false;
    }
  if (object == nullptr || message == nullptr)
    return false;
  Term* names[2];
  int i = 0;
  for (Term* t : {object, message})
    {
      // Rules are filed by the message term's top operator and looked up by the operator of an
      // actual message, so that top must not change under instantiation.
      if (!t->isStable())
        return false;
      RawArgumentIterator* a = t->arguments();
      if (a == nullptr)
        return false;
      names[i++] = a->valid() ? a->argument() : nullptr;
      delete a;
      if (names[i - 1] == nullptr)
        return false;
    }
  // Only when both names are the same term does a match ensure that the message is addressed to
  // that object.
  if (!names[0]->equal(names[1]))
    return false;
  objectTerm = object;
  messageTerm = message;
  return true;
}

void
ConfigSymbol::compileRules()
{
  ACU_Symbol::compileRules();
  // Emptying both sets before filing keeps a second compilation from entering a rule twice.
  ruleMap.clear();
  otherRules.rules.contractTo(0);
  otherRules.nextRule = 0;
  for (Rule* r : getRules())
    {
      // A rule skipped here is in neither set, so object-message rewriting does not try it.
      if (r->isNonexec() || r->getLhs()->symbol() != this)
        continue;
      Term* object;
      Term* message;
      if (isObjectMessageRule(r->getLhs(), object, message))
        ruleMap[message->symbol()].rules.append(r);
      else
        otherRules.rules.append(r);
    }
}

void
ConfigSymbol::resetRules()
{
  ACU_Symbol::resetRules();
  for (auto& entry : ruleMap)
    entry.second.nextRule = 0;
  otherRules.nextRule = 0;
}

DagNode*
ConfigSymbol::ruleRewrite(DagNode* subject, RewritingContext& context)
{
  // A context of another class gives null here and gets the ordinary ACU rewrite, just like one in
  // PLAIN mode.
  ObjectSystemRewritingContext* objectContext = dynamic_cast<ObjectSystemRewritingContext*>(&context);
  if (objectContext == nullptr || objectContext->getObjectMode() == ObjectSystemRewritingContext::PLAIN)
    return ACU_Symbol::ruleRewrite(subject, context);
  return objectMessageRewrite(
    subject, context, objectContext->getObjectMode() == ObjectSystemRewritingContext::EXTERNAL_OBJECTS);
}

DagNode*
ConfigSymbol::objectMessageRewrite(DagNode* subject, RewritingContext& context, bool external)
{
  // The cast holds because ruleRewrite calls this only after its dynamic_cast to the same class
  // succeeded.
  ObjectSystemRewritingContext& objectContext = static_cast<ObjectSystemRewritingContext&>(context);
  ObjectMap objectMap;
  Remainder remainder;
  // Gathering: nothing in here collects garbage, so the array may be read
  // directly.
  {
    ACU_DagNode* a = ACU_BaseDagNode::ensureArrayForm(subject);
    int n = a->length();
    for (int i = 0; i < n; ++i)
      {
        DagNode* d = a->getArgument(i);
        int m = a->getMultiplicity(i);
        // An operator in both sets counts as an object, since isObject is tested first below. An
        // element without a first argument goes to the remainder untouched.
        DagNode* name = isObject(d) || isMessage(d) ? firstArgument(d) : nullptr;
        if (name == nullptr)
          remainder.add(d, m);
        else if (isObject(d))
          {
            // The first object seen under a name owns the queue; a later one with an equal name is
            // set aside with its full multiplicity.
            MessageQueue& queue = objectMap[name];
            if (queue.object != nullptr)
              {
                IssueWarning("saw two objects with the same name: " << quoted(d) << " and " << quoted(queue.object));
                remainder.add(d, m);
              }
            else
              {
                queue.object = d;
                // Only one copy can receive messages. For an object with multiplicity 3, one copy
                // enters the queue and 2 go to the remainder.
                if (m != 1)
                  {
                    IssueWarning("saw duplicate object: " << quoted(d));
                    remainder.add(d, m - 1);
                  }
              }
          }
        else
          {
            std::list<DagNode*>& messages = objectMap[name].messages;
            // Each copy becomes its own entry, so a message with multiplicity 3 is delivered in
            // three separate steps.
            for (int j = 0; j < m; ++j)
              messages.push_back(d);
          }
      }
  }
  // The remainder is dropped here, which loses nothing because the subject has not been changed.
  if (objectMap.empty())
    return ACU_Symbol::ruleRewrite(subject, context);
  // Delivery.
  bool progress = false;
  DagNode* lastTakenExternally = nullptr;
  Vector<DagNode*> pairArguments(2);
  Vector<int> pairMultiplicities(2);
  pairMultiplicities[0] = pairMultiplicities[1] = 1;
  for (auto& [name, queue] : objectMap)
    {
      // Fetching comes before the loop so that the new messages are tried in this pass. It counts
      // as progress even if no rule takes them, because they must then appear in the rebuilt
      // configuration.
      if (external && objectContext.getMessages(name, queue.messages))
        progress = true;
      for (DagNode* message : queue.messages)
        {
          // This is tested for each message, because an earlier one in the same queue may have
          // removed the object.
          if (queue.object != nullptr)
            {
              pairArguments[0] = queue.object;
              pairArguments[1] = message;
              RewritingContext* subcontext =
                context.makeSubcontext(makeDagNode(pairArguments, pairMultiplicities), RewritingContext::UNSPECIFIED);
              // Equations may rewrite the pair first. If this operator is then no longer on top,
              // no rule is tried, and the original object and message are kept instead of the
              // reduced pair.
              subcontext->reduce();
              DagNode* pair = subcontext->root();
              DagNode* result = pair->symbol() == this ? applyMessageRules(message->symbol(), pair, *subcontext) : nullptr;
              // Counts are added even when no rule applied, since the reduction was still carried
              // out.
              context.addCountsFrom(*subcontext);
              delete subcontext;
              if (result != nullptr)
                {
                  subcontext = context.makeSubcontext(result, RewritingContext::UNSPECIFIED);
                  subcontext->reduce();
                  // The next message meets the object in its new state; everything else in the
                  // result goes to the remainder and is not delivered in this call.
                  queue.object = extractObject(subcontext->root(), name, remainder);
                  context.addCountsFrom(*subcontext);
                  delete subcontext;
                  progress = true;
                  continue;
                }
            }
          else if (external && objectContext.offerMessageExternally(name, message))
            {
              progress = true;
              // The node also stays in its queue's list, so the object map keeps it marked during
              // later reductions.
              lastTakenExternally = message;
              continue;
            }
          // Reached only by a message that neither a rule nor an external object took.
          remainder.add(message, 1);
        }
      if (queue.object != nullptr)
        remainder.add(queue.object, 1);
    }
  if (!progress)
    {
      if (otherRules.rules.empty())
        return nullptr;
      // The extension information lets a rule match part of the configuration and leave the other
      // elements alone.
      ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(subject));
      return applyOtherRules(subject, context, &extensionInfo);
    }
  // Rebuilding.
  int nrElements = remainder.dagNodes.length();
  // A single element is returned bare, as this operator needs at least two; one element with
  // multiplicity 2 still goes on to be rebuilt.
  if (nrElements == 1 && remainder.multiplicities[0] == 1)
    return remainder.dagNodes[0];
  if (nrElements == 0)
    {
      // Every element was a message that external objects took. With an
      // identity that is the empty configuration; without one the last
      // message taken stands for it: alone it is no configuration, so
      // nothing offers it again.
      DagNode* identity = getIdentity() != nullptr ? getIdentityDag() : nullptr;
      return identity != nullptr ? identity : lastTakenExternally;
    }
  RewritingContext* subcontext =
    context.makeSubcontext(makeDagNode(remainder.dagNodes, remainder.multiplicities), RewritingContext::UNSPECIFIED);
  subcontext->reduce();
  DagNode* answer = subcontext->root();
  DagNode* otherResult = nullptr;
  // Reduction may have put another operator on top, and then the remaining rules do not apply.
  if (answer->symbol() == this && !otherRules.rules.empty())
    {
      ACU_ExtensionInfo extensionInfo(static_cast<ACU_BaseDagNode*>(answer));
      otherResult = applyOtherRules(answer, context, &extensionInfo);
    }
  // applyOtherRules does its own tracing, so the delivery step is reported here, without a rule,
  // only when none of those rules gave a result.
  if (otherResult != nullptr)
    answer = otherResult;
  else if (RewritingContext::traceNeeded)
    context.traceBeforeRule(subject, nullptr);
  context.addCountsFrom(*subcontext);
  delete subcontext;
  return answer;
}

DagNode*
ConfigSymbol::applyMessageRules(Symbol* messageSymbol, DagNode* pair, RewritingContext& subcontext)
{
  // A message operator without rules gets an empty set here, so the loop does not run and null is
  // returned.
  RuleSet& ruleSet = ruleMap[messageSymbol];
  int nrRules = ruleSet.rules.length();
  for (int attempt = 0; attempt < nrRules; ++attempt)
    {
      Rule* r = ruleSet.rules[ruleSet.nextRule];
      // The position moves on before the rule is tried, so the next call starts after the last
      // rule attempted. With three rules and position 1, the order is 1, 2, 0; if rule 2 succeeds,
      // the next call starts at 0.
      if (++ruleSet.nextRule == nrRules)
        ruleSet.nextRule = 0;
      subcontext.clear(r->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      // No extension information is passed, so the rule must match the whole pair. A subproblem is
      // solved only if the match left one, and the condition is checked last.
      if (r->getNonExtLhsAutomaton()->match(pair, subcontext, subproblem, nullptr)
          && (subproblem == nullptr || subproblem->solve(true, subcontext))
          && (!r->hasCondition() || r->checkCondition(pair, subcontext, subproblem)))
        {
          if (RewritingContext::traceNeeded)
            {
              subcontext.traceBeforeRule(pair, r);
              if (subcontext.traceAbort())
                {
                  delete subproblem;
                  subcontext.setActiveLength(0);
                  // After an abort the caller sees null, as if no rule had matched, and keeps the
                  // message as undelivered.
                  return nullptr;
                }
            }
          // The right-hand side is built from the bindings in the subcontext, so this must come
          // before they are released below.
          DagNode* result = r->getRhsBuilder().construct(subcontext);
          if (RewritingContext::traceNeeded)
            subcontext.traceAfterRule(result);
          subcontext.incrementRlCount();
          delete subproblem;
          subcontext.setActiveLength(0);
          return result;
        }
      delete subproblem;
      subcontext.setActiveLength(0);
    }
  return nullptr;
}

DagNode*
ConfigSymbol::extractObject(DagNode* result, DagNode* name, Remainder& remainder)
{
  // The result may have collapsed to one element, which is either the object itself or something
  // for the remainder.
  if (result->symbol() != this)
    {
      if (isObject(result))
        {
          DagNode* n = firstArgument(result);
          if (n != nullptr && name->equal(n))
            return result;
        }
      remainder.add(result, 1);
      return nullptr;
    }
  DagNode* found = nullptr;
  ACU_DagNode* a = ACU_BaseDagNode::ensureArrayForm(result);
  int n = a->length();
  for (int i = 0; i < n; ++i)
    {
      DagNode* d = a->getArgument(i);
      int m = a->getMultiplicity(i);
      if (found == nullptr && isObject(d))
        {
          // An object present more than once is not taken back: all its copies go to the
          // remainder, and null is returned unless another element fits.
          if (m == 1)
            {
              DagNode* objectName = firstArgument(d);
              if (objectName != nullptr && name->equal(objectName))
                {
                  found = d;
                  continue;
                }
            }
          else
            IssueWarning("saw duplicate object: " << quoted(d));
        }
      remainder.add(d, m);
    }
  return found;
}

// Works like applyMessageRules, with its own rotation, but binds variables in the caller's context
// and allows partial matches.
DagNode*
ConfigSymbol::applyOtherRules(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo)
{
  int nrRules = otherRules.rules.length();
  for (int attempt = 0; attempt < nrRules; ++attempt)
    {
      Rule* r = otherRules.rules[otherRules.nextRule];
      if (++otherRules.nextRule == nrRules)
        otherRules.nextRule = 0;
      context.clear(r->getNrProtectedVariables());
      Subproblem* subproblem = nullptr;
      if (r->getLhsAutomaton()->match(subject, context, subproblem, extensionInfo)
          && (subproblem == nullptr || subproblem->solve(true, context))
          && (!r->hasCondition() || r->checkCondition(subject, context, subproblem)))
        {
          if (RewritingContext::traceNeeded)
            {
              context.traceBeforeRule(subject, r);
              if (context.traceAbort())
                {
                  delete subproblem;
                  context.setActiveLength(0);
                  // Returning the subject instead of null makes the caller stop with an unchanged
                  // term after an abort.
                  return subject;
                }
            }
          DagNode* built = r->getRhsBuilder().construct(context);
          // If only part was matched, the built term is joined with the elements left over: when a
          // rule turns a into d, the configuration a b c becomes d b c.
          DagNode* result =
            extensionInfo->isWholeMatched() ? built : subject->partialConstruct(built, extensionInfo);
          context.incrementRlCount();
          delete subproblem;
          context.setActiveLength(0);
          return result;
        }
      delete subproblem;
      context.setActiveLength(0);
    }
  return nullptr;
}
