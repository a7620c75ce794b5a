// The meta-level object of a symbol whose special declaration gives it the
// meta-signature's hooks (a descent operator, the manager of nested
// interpreters): owned, made by the first hook of the object that the
// symbol binds, or shared with a descent operator named by the op-hook
// "shareWith", which takes effect only before every hook of the object.
//
// Invariant: an owner has `shareWith` null; a sharer never creates,
// resets, lists or deletes a meta-level object, and has its partner's
// from the post inter-symbol pass on (or from the first use, for a symbol
// made after its module closed).
#ifndef QUIVE_META_META_LEVEL_HOLDER_HH
#define QUIVE_META_META_LEVEL_HOLDER_HH

#include "foundation/Vector.hh"

class MetaLevel;
class MetaLevelOpSymbol;
class Symbol;
class SymbolMap;
class Term;

class MetaLevelHolder
{
public:
  // The owned or shared meta-level object; null before hooks are bound.
  MetaLevel* getMetaLevel() const { return metaLevel; }
  MetaLevelOpSymbol* getShareWith() const { return shareWith; }

protected:
  // What became of a hook: bound; refused, with no word of the base class
  // (shareWith naming no descent operator or another partner; for a term
  // hook, a second, different term for one of the object's names, which
  // is deleted); or left to the caller (a sharer's, or a name the object
  // does not know, a term then still the caller's).
  enum class HookOutcome
  {
    BOUND,
    REFUSED,
    LEFT
  };

  MetaLevelHolder() = default;
  MetaLevelHolder(const MetaLevelHolder&) = delete;
  MetaLevelHolder& operator=(const MetaLevelHolder&) = delete;
  ~MetaLevelHolder();

  // "shareWith", or a hook of the meta-level object (made when missing).
  HookOutcome bindMetaLevelOpHook(const char* purpose, Symbol* op);
  HookOutcome bindMetaLevelTermHook(const char* purpose, Term* term);
  // For a symbol copied into a module made from the original's: unless
  // this one has hooks already, it shares the original's partner
  // translated through the map, or gets a copy of its object.
  void copyMetaLevel(const MetaLevelHolder& original, SymbolMap* map);
  void listMetaLevelOpHooks(Vector<const char*>& purposes, Vector<Symbol*>& symbols) const;
  void listMetaLevelTermHooks(Vector<const char*>& purposes, Vector<Term*>& terms) const;
  void metaLevelPostInterSymbolPass();
  void resetMetaLevel();
  // Whether the object can run the conversions; an owner without any hook
  // gets an empty object, which says what is missing. The first time it
  // cannot, a warning at `user`.
  bool metaLevelReady(const Symbol* user);

  MetaLevel* metaLevel = nullptr;
  MetaLevelOpSymbol* shareWith = nullptr;

private:
  // The object of the holder at the end of a chain of sharing.
  MetaLevel* sharedMetaLevel() const;
};

#endif
