// Owning or sharing a meta-level object.
#include "meta/MetaLevelHolder.hh"

#include <cstring>

#include "core/SymbolMap.hh"
#include "meta/MetaLevel.hh"
#include "meta/MetaLevelOpSymbol.hh"

// Only a holder that does not share owns its object. With a partner, metaLevel is a borrowed
// pointer, and deleting it would free the partner's object.
MetaLevelHolder::~MetaLevelHolder()
{
  if (shareWith == nullptr)
    delete metaLevel;
}

// The first hook settles the mode. "shareWith" starts sharing only while there is no object; after
// that, other hooks are LEFT.
MetaLevelHolder::HookOutcome
MetaLevelHolder::bindMetaLevelOpHook(const char* purpose, Symbol* op)
{
  if (metaLevel == nullptr && std::strcmp(purpose, "shareWith") == 0)
    {
      if (shareWith == nullptr)
        shareWith = dynamic_cast<MetaLevelOpSymbol*>(op);
      // Naming the same partner again is BOUND; a different one, or an operator of another class,
      // is REFUSED.
      return shareWith != nullptr && op == shareWith ? HookOutcome::BOUND : HookOutcome::REFUSED;
    }
  if (shareWith != nullptr)
    return HookOutcome::LEFT;
  if (metaLevel == nullptr)
    metaLevel = new MetaLevel;
  return metaLevel->bindSymbolHook(purpose, op) ? HookOutcome::BOUND : HookOutcome::LEFT;
}

// REFUSED, unlike LEFT, tells the caller that the term is gone.
MetaLevelHolder::HookOutcome
MetaLevelHolder::bindMetaLevelTermHook(const char* purpose, Term* term)
{
  if (shareWith != nullptr)
    return HookOutcome::LEFT;
  if (metaLevel == nullptr)
    metaLevel = new MetaLevel;
  if (metaLevel->bindTermHook(purpose, term))
    return HookOutcome::BOUND;
  // The object deletes a second, different term for one of its names.
  if (std::strcmp(purpose, "trueTerm") == 0 || std::strcmp(purpose, "falseTerm") == 0)
    return HookOutcome::REFUSED;
  return HookOutcome::LEFT;
}

void
MetaLevelHolder::copyMetaLevel(const MetaLevelHolder& original, SymbolMap* map)
{
  if (shareWith != nullptr || metaLevel != nullptr)
    return;
  // The partner is tested first because a sharing original may also hold a borrowed object, which
  // must not be copied.
  if (MetaLevelOpSymbol* partner = original.shareWith)
    shareWith = dynamic_cast<MetaLevelOpSymbol*>(map == nullptr ? partner : map->translateSymbol(partner));
  else if (original.metaLevel != nullptr)
    metaLevel = new MetaLevel(*original.metaLevel, map);
}

void
MetaLevelHolder::listMetaLevelOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) const
{
  if (shareWith != nullptr)
    {
      purposes.append("shareWith");
      symbols.append(shareWith);
    }
  else if (metaLevel != nullptr)
    metaLevel->listSymbolHooks(purposes, symbols);
}

// A sharing holder lists no terms, since they belong to its partner's object.
void
MetaLevelHolder::listMetaLevelTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) const
{
  if (shareWith == nullptr && metaLevel != nullptr)
    metaLevel->listTermHooks(purposes, terms);
}

MetaLevel*
MetaLevelHolder::sharedMetaLevel() const
{
  // A partner that shares in turn hands on its own partner's object.
  const MetaLevelHolder* h = this;
  // The limit ends a cycle: if two holders share with each other, the result is null after 64
  // steps.
  for (int steps = 0; h->shareWith != nullptr && steps < 64; ++steps)
    h = h->shareWith;
  return h->shareWith == nullptr ? h->metaLevel : nullptr;
}

// A sharing holder only fetches the pointer, leaving the pass itself to the owner.
void
MetaLevelHolder::metaLevelPostInterSymbolPass()
{
  if (shareWith != nullptr)
    metaLevel = sharedMetaLevel();
  else if (metaLevel != nullptr)
    metaLevel->postInterSymbolPass();
}

void
MetaLevelHolder::resetMetaLevel()
{
  if (shareWith == nullptr && metaLevel != nullptr)
    metaLevel->reset();
}

bool
MetaLevelHolder::metaLevelReady(const Symbol* user)
{
  if (metaLevel == nullptr)
    {
      // Without a partner an empty object is made; with one, a null result is looked up again on
      // the next call.
      if (shareWith == nullptr)
        metaLevel = new MetaLevel;
      else if ((metaLevel = sharedMetaLevel()) == nullptr)
        return false;
    }
  return metaLevel->readyFor(user);
}
