// A strict total order on diagrams and on ordered maps whose values are
// diagrams, so that such maps can be members of ordered containers
// (IndexedSet). The library's own comparison operators on diagrams build
// new diagrams instead of answering a truth value.
//
// Diagrams are ordered by node index: while a diagram is referenced its
// node index names its function uniquely, so maps holding equal keys and
// equal functions compare equal.
#ifndef QUIVE_LTL_BDD_ORDER_HH
#define QUIVE_LTL_BDD_ORDER_HH

#include <map>

#include "foundation/Bdd.hh"

struct BddLess
{
  bool operator()(const Bdd& a, const Bdd& b) const { return a.id() < b.id(); }
};

// Lexicographic order over (key, diagram) pairs in key order.
template<class Key>
bool
lessByLabels(const std::map<Key, Bdd>& a, const std::map<Key, Bdd>& b)
{
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j)
    {
      if (i->first < j->first)
        return true;
      if (j->first < i->first)
        return false;
      int x = i->second.id();
      int y = j->second.id();
      if (x != y)
        return x < y;
    }
  return i == a.end() && j != b.end();
}

// An ordered map from keys to diagrams that is itself ordered, by
// lessByLabels.
template<class Key>
class LabelMap : public std::map<Key, Bdd>
{
public:
  bool operator<(const LabelMap& other) const { return lessByLabels<Key>(*this, other); }
};

#endif
