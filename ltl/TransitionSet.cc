// Insertion with subsumption, products and renaming of transition sets.
#include "ltl/TransitionSet.hh"

#include <ostream>

#include "foundation/Indentation.hh"

// Keeps transitions as a map from next states to label and removes redundancy on the way in.
// Insertion compares the new transition with those held: larger sets lose the valuations it
// covers, it loses those that smaller sets cover, and the rest joins an equal set or becomes an
// entry. Unions and products go through insertion, whereas renumbering writes the map directly.
void
TransitionSet::insert(const NatSet& nextStates, Bdd label)
{
  if (label.isFalse())
    return;
  TransitionMap::iterator equal = transitionMap.end();
  for (auto i = transitionMap.begin(); i != transitionMap.end();)
    {
      // The iterator moves on first, because the entry it leaves may be erased below.
      auto current = i++;
      const NatSet& present = current->first;
      if (present == nextStates)
        {
          equal = current;
          continue;
        }
      if (present.containsAll(nextStates))
        {
          // The new transition has fewer obligations: it takes over the
          // valuations it shares with the present one.
          current->second &= !label;
          if (current->second.isFalse())
            transitionMap.erase(current);
        }
      else if (nextStates.containsAll(present))
        {
          // With {1} held under p, inserting {1, 2} under p or q keeps only q and not p.
          label &= !current->second;
          if (label.isFalse())
            return;
        }
    }
  if (equal != transitionMap.end())
    equal->second |= label;
  else
    transitionMap.emplace(nextStates, label);
}

void
TransitionSet::insertAll(const TransitionSet& other)
{
  for (const Transition& t : other.transitionMap)
    insert(t.first, t.second);
}

void
TransitionSet::conjoin(const TransitionSet& a, const TransitionSet& b)
{
  transitionMap.clear();
  for (const Transition& x : a.transitionMap)
    {
      for (const Transition& y : b.transitionMap)
        {
          Bdd label = x.second & y.second;
          if (label.isFalse())
            continue;
          NatSet nextStates(x.first);
          nextStates.insertAll(y.first);
          insert(nextStates, label);
        }
    }
}

void
TransitionSet::renumber(const TransitionSet& source, const Vector<int>& renaming)
{
  transitionMap.clear();
  for (const Transition& t : source.transitionMap)
    {
      NatSet image;
      for (int s : t.first)
        image.insert(renaming[s]);
      // Plain emplace suffices for an injective renaming, which keeps sets distinct and their
      // inclusions unchanged; if two sets had one image, the second label would be lost.
      transitionMap.emplace(image, t.second);
    }
}

void
TransitionSet::dump(std::ostream& s, int indentLevel) const
{
  for (const Transition& t : transitionMap)
    s << Indentation(indentLevel) << t.first << '\t' << static_cast<const Bdd&>(t.second) << '\n';
}
