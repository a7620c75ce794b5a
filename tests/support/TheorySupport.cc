// The shared helpers of the CUI and S tests.
#include "support/TheorySupport.hh"

#include <sstream>
#include <type_traits>

#include "core/RewritingContext.hh"
#include "foundation/Token.hh"

// Declares CUI and S operators in a TestModule, builds terms over them and prints dags and terms
// through one shared template. The operator makers create a symbol and pass it to declare, which
// inserts it straight into the module and does not close the sorts first. A term given to reduced
// goes through the fixture's makeDag and a RewritingContext, and is then printed with its sort.
Symbol*
declare(TestModule& m, Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range, bool ctor)
{
  m.module()->insertSymbol(symbol);
  addDeclaration(symbol, domain, range, ctor);
  return symbol;
}

void
addDeclaration(Symbol* symbol, std::initializer_list<Sort*> domain, Sort* range, bool ctor)
{
  Vector<Sort*> domainAndRange;
  for (Sort* s : domain)
    domainAndRange.append(s);
  domainAndRange.append(range);
  symbol->addOpDeclaration(domainAndRange, ctor);
}

CUI_Symbol*
cuiOp(TestModule& m,
      const char* name,
      int axioms,
      Sort* sort,
      Term* identity,
      std::initializer_list<int> strategy,
      bool memo)
{
  Vector<int> s;
  for (int i : strategy)
    s.append(i);
  CUI_Symbol* f = new CUI_Symbol(Token::encode(name), s, memo, axioms);
  declare(m, f, {sort, sort}, sort);
  // The identity is a ready term and is set at once, whereas TestModule::identityOnClose waits for
  // the signature to close.
  if (identity != nullptr)
    f->setIdentity(identity);
  return f;
}

S_Symbol*
iterOp(TestModule& m, const char* name, Sort* domain, Sort* range, bool ctor)
{
  S_Symbol* s = new S_Symbol(Token::encode(name));
  declare(m, s, {domain}, range, ctor);
  return s;
}

Term*
apply(Symbol* symbol, std::initializer_list<Term*> args)
{
  Vector<Term*> arguments;
  for (Term* t : args)
    arguments.append(t);
  return symbol->createTerm(arguments);
}

Term*
tower(S_Symbol* symbol, const mpz_class& count, Term* argument)
{
  return new S_Term(symbol, count, argument);
}

namespace
{
template<class Node, class Iterator, class Tower>
void
write(std::ostream& s, Node n)
{
  s << Token::name(n->symbol()->id());
  // Towers are tested for before ordinary arguments so that the count is written: three
  // applications of s to a held in one node print as s^3(a).
  if (const Tower* t = dynamic_cast<const Tower*>(n))
    {
      s << '^' << t->getCount() << '(';
      write<Node, Iterator, Tower>(s, t->getArgument());
      s << ')';
      return;
    }
  using Mutable = std::remove_const_t<std::remove_pointer_t<Node>>*;
  // The iterator is asked for through a non-const pointer, hence the cast. It may be null for a
  // node without arguments, and otherwise it is deleted here.
  Iterator* a = const_cast<Mutable>(n)->arguments();
  if (a == nullptr)
    return;
  const char* separator = "(";
  for (; a->valid(); a->next())
    {
      s << separator;
      write<Node, Iterator, Tower>(s, a->argument());
      separator = ", ";
    }
  delete a;
  // The separator still begins with '(' if the iterator gave no argument, and then no bracket was
  // opened. After f(a, b) it is ", ", so the closing bracket is written.
  if (*separator != '(')
    s << ')';
}
}  // namespace

std::string
text(const DagNode* dag)
{
  std::ostringstream s;
  write<const DagNode*, RawDagArgumentIterator, S_DagNode>(s, dag);
  return s.str();
}

std::string
text(const Term* term)
{
  std::ostringstream s;
  write<const Term*, RawArgumentIterator, S_Term>(s, term);
  return s.str();
}

std::string
reduced(TestModule& m, Term* term)
{
  RewritingContext context(m.makeDag(term));
  context.reduce();
  DagNode* r = context.root();
  std::ostringstream s;
  s << text(r) << " : " << r->getSort();
  return s.str();
}
