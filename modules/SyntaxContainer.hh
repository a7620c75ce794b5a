// What the command grammar hands variable declarations and types to: a
// pre-module, a renaming or a view.
#ifndef QUIVE_MODULES_SYNTAX_CONTAINER_HH
#define QUIVE_MODULES_SYNTAX_CONTAINER_HH

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

class SyntaxContainer
{
public:
  struct Type
  {
    bool kind = false;  // written as a kind, in brackets
    Vector<Token> tokens;
  };

  virtual void addVarDecl(Token varName) = 0;
  virtual void addType(bool kind, const Vector<Token>& tokens) = 0;

protected:
  ~SyntaxContainer() = default;
};

#endif
