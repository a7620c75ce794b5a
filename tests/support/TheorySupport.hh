// What the CUI and S tests share: declaring their operators in the free
// theory's TestModule, building terms and towers, reducing, and a plain
// text of dags and terms that writes towers as name^count(argument).
#ifndef QUIVE_TESTS_SUPPORT_THEORY_SUPPORT_HH
#define QUIVE_TESTS_SUPPORT_THEORY_SUPPORT_HH

#include <initializer_list>
#include <string>

#include <gmpxx.h>

#include "support/TestModule.hh"
#include "theories/cui/CUI.hh"
#include "theories/s/S.hh"

// Adds a symbol with one declaration to the module; the module's sorts
// must be closed already (by a free operator declared first).
Symbol* declare(TestModule& m, Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range, bool ctor = true);
// Another declaration of a symbol declared already.
void addDeclaration(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range, bool ctor = true);

CUI_Symbol* cuiOp(TestModule& m,
                  const char* name,
                  int axioms,
                  Sort* sort,
                  Term* identity = nullptr,
                  std::initializer_list<int> strategy = {},
                  bool memo = false);
S_Symbol* iterOp(TestModule& m, const char* name, Sort* domain, Sort* range, bool ctor = true);

Term* apply(Symbol* symbol, std::initializer_list<Term*> args);
Term* tower(S_Symbol* symbol, const mpz_class& count, Term* argument);

std::string text(const DagNode* dag);
std::string text(const Term* term);

// The normal form of the term (consumed) and its sort, as "text : Sort".
std::string reduced(TestModule& m, Term* term);

#endif
