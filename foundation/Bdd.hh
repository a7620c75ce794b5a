// Bdd: the value through which the system holds one binary decision
// diagram, and the two functions that read a diagram back out.
//
// A Bdd is one node index of the library's node table and owns one library
// reference on it: copying takes a reference, destruction releases one,
// assignment does both. False and true are the indices 0 and 1, and a
// default Bdd is false (so Vector<Bdd> grows with false entries). Every Bdd
// must be gone before the last BddSession ends.
//
// Bdd is the library's own handle with a name of its own, so all of the
// library's operations (restriction, quantification, renaming through a
// pair, composition) take and yield Bdd values directly. Conjunction,
// disjunction and negation of Bdd values yield Bdd values, so that
// results print in this system's form.
#ifndef QUIVE_FOUNDATION_BDD_HH
#define QUIVE_FOUNDATION_BDD_HH

#include <iosfwd>

#include <bdd.h>

class Bdd : public bdd
{
public:
  Bdd() = default;
  Bdd(const bdd& other) : bdd(other) {}

  Bdd& operator=(const bdd& other)
  {
    bdd::operator=(other);
    return *this;
  }

  Bdd operator&(const bdd& other) const { return bdd::operator&(other); }
  Bdd operator|(const bdd& other) const { return bdd::operator|(other); }
  Bdd operator!() const { return bdd::operator!(); }

  Bdd& operator&=(const bdd& other)
  {
    bdd::operator&=(other);
    return *this;
  }

  Bdd& operator|=(const bdd& other)
  {
    bdd::operator|=(other);
    return *this;
  }

  bool isFalse() const { return id() == 0; }
  bool isTrue() const { return id() == 1; }
};

// "false", "true", or for a decision node on variable v with low branch L
// and high branch H: "~xv" (with ".(L)" unless L is true) when L is not
// false, then " + " if both are printed, then "xv" (with ".(H)" unless H is
// true) when H is not false. x0 and not x1 prints as x0.(~x1).
std::ostream& operator<<(std::ostream& s, const Bdd& diagram);

// A conjunction of literals that implies the diagram; false for false and
// true for true. A variable is left out wherever the rest of the cube
// already forces the diagram.
Bdd satisfyingCube(const Bdd& diagram);

#endif
