// Visiting the variables of a term, on an explicit stack (terms may be
// deep).
#ifndef QUIVE_MODULES_TERM_VARIABLES_HH
#define QUIVE_MODULES_TERM_VARIABLES_HH

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Vector.hh"

// Calls visit on every variable occurrence of the term while it answers
// true; false when a visit answered false.
template<typename Visit>
bool
forEachVariable(Term* term, Visit visit)
{
  Vector<Term*> pending;
  pending.append(term);
  while (!pending.empty())
    {
      Term* t = pending[pending.length() - 1];
      pending.contractTo(pending.length() - 1);
      if (auto* v = dynamic_cast<VariableTerm*>(t))
        {
          if (!visit(v))
            return false;
          continue;
        }
      if (RawArgumentIterator* a = t->arguments())
        {
          for (; a->valid(); a->next())
            pending.append(a->argument());
          delete a;
        }
    }
  return true;
}

#endif
