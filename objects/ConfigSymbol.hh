// The associative-commutative operator of a configuration: a multiset of
// objects (operators with the obj attribute, named by their first
// argument) and messages (operators with msg, addressed by their first
// argument).
//
// Under rew it is any ACU operator. Under frew and erew (contexts in the
// FAIR_OBJECTS or EXTERNAL_OBJECTS mode) one rule rewrite of it treats the
// whole configuration: objects are served in the order of their names,
// each takes the messages addressed to it one after another through the
// rules written for that message's operator (object-message rules, whose
// left-hand side is this operator over one object and one message of the
// same name), and messages made by those rules wait for the next call. In
// EXTERNAL_OBJECTS mode messages for names without an object are offered
// to external objects, and replies buffered in the context join their
// objects' messages.
//
// Invariant: `ruleMap` and `otherRules` hold exactly the executable rules
// of this operator with it on top, each once, in the module's order; the
// rotation positions survive between calls until resetRules. Dags are
// always in array form (the tree form is off).
#ifndef QUIVE_OBJECTS_CONFIG_SYMBOL_HH
#define QUIVE_OBJECTS_CONFIG_SYMBOL_HH

#include <iosfwd>
#include <list>
#include <map>

#include "core/memory/RootContainer.hh"
#include "foundation/NatSet.hh"
#include "theories/acu/ACU_Symbol.hh"

class ExtensionInfo;
class Rule;

class ConfigSymbol : public ACU_Symbol
{
public:
  ConfigSymbol(int id, const Vector<int>& strategy = Vector<int>(), bool memo = false, Term* identity = nullptr);

  void addObjects(const NatSet& objectSymbolIndices) { objectSymbols.insertAll(objectSymbolIndices); }
  void addMessages(const NatSet& messageSymbolIndices) { messageSymbols.insertAll(messageSymbolIndices); }

  void compileRules() override;
  DagNode* ruleRewrite(DagNode* subject, RewritingContext& context) override;
  void resetRules() override;

  // Whether a left-hand side is this operator over exactly one object and
  // one message, both stable, with arguments, and with equal first
  // arguments; the two are given back when it is.
  bool isObjectMessageRule(Term* lhs, Term*& objectTerm, Term*& messageTerm) const;

private:
  struct RuleSet
  {
    Vector<Rule*> rules;
    int nextRule = 0;
  };

  struct symbolLt
  {
    bool operator()(const Symbol* a, const Symbol* b) const { return a->compare(b) < 0; }
  };

  struct dagNodeLt
  {
    bool operator()(const DagNode* a, const DagNode* b) const { return a->compare(b) < 0; }
  };

  struct MessageQueue
  {
    DagNode* object = nullptr;
    std::list<DagNode*> messages;
  };

  // The objects and messages of one configuration by name, for one call.
  struct ObjectMap : public SimpleRootContainer, public std::map<DagNode*, MessageQueue, dagNodeLt>
  {
    void markReachableNodes() override;
    void dump(std::ostream& s, int indentLevel) const;
  };

  // The elements of the new configuration that are not objects with
  // messages, for one call.
  struct Remainder : public SimpleRootContainer
  {
    Vector<DagNode*> dagNodes;
    Vector<int> multiplicities;

    void
    add(DagNode* d, int multiplicity)
    {
      dagNodes.append(d);
      multiplicities.append(multiplicity);
    }
    void markReachableNodes() override;
    void dump(std::ostream& s, int indentLevel) const;
  };

  static bool
  inSet(const NatSet& symbols, const Symbol* s)
  {
    int index = s->getIndexWithinModule();
    return index >= 0 && symbols.contains(index);
  }
  bool isObject(const DagNode* d) const { return inSet(objectSymbols, d->symbol()); }
  bool isMessage(const DagNode* d) const { return inSet(messageSymbols, d->symbol()); }
  // The first argument of an object or message, or null when it has none.
  static DagNode* firstArgument(DagNode* d);

  DagNode* applyMessageRules(Symbol* messageSymbol, DagNode* pair, RewritingContext& subcontext);
  DagNode* extractObject(DagNode* result, DagNode* name, Remainder& remainder);
  DagNode* applyOtherRules(DagNode* subject, RewritingContext& context, ExtensionInfo* extensionInfo);
  // The object-message rewrite of a whole configuration; null when nothing
  // was delivered and no other rule applies.
  DagNode* objectMessageRewrite(DagNode* subject, RewritingContext& context, bool external);

  NatSet objectSymbols;
  NatSet messageSymbols;
  std::map<Symbol*, RuleSet, symbolLt> ruleMap;
  RuleSet otherRules;
};

#endif
