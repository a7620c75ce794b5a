// A module expression as the user wrote it: a module name, a summation
// A + B, a renaming M * (R) or an instantiation M{A, B}. Trees are owned
// by whoever holds the root and freed with destroyTree().
//
// Invariant: a summation never has a summation among its summands; A + B +
// C is one node with three summands however the grammar grouped it.
#ifndef QUIVE_MODULES_MODULE_EXPRESSION_HH
#define QUIVE_MODULES_MODULE_EXPRESSION_HH

#include <iosfwd>
#include <list>

#include "foundation/Token.hh"
#include "foundation/Vector.hh"

class Renaming;

class ModuleExpression
{
public:
  enum Kind
  {
    NAME,
    SUMMATION,
    RENAMING,
    INSTANTIATION
  };

  explicit ModuleExpression(Token name);
  // A summation of the two operands; operands that are summations give up
  // their summands and are deleted.
  ModuleExpression(ModuleExpression* left, ModuleExpression* right);
  ModuleExpression(ModuleExpression* module, Renaming* renaming);
  ModuleExpression(ModuleExpression* module, const Vector<Token>& arguments);

  void destroyTree();

  Kind getKind() const { return kind; }
  Token getToken() const { return name; }
  const std::list<ModuleExpression*>& getModules() const { return summands; }
  ModuleExpression* getModule() const { return module; }
  Renaming* getRenaming() const { return renaming; }
  const Vector<Token>& getArguments() const { return arguments; }

private:
  ~ModuleExpression() = default;

  Kind kind;
  Token name;
  std::list<ModuleExpression*> summands;
  ModuleExpression* module = nullptr;
  Renaming* renaming = nullptr;
  Vector<Token> arguments;
};

std::ostream& operator<<(std::ostream& s, const ModuleExpression* expression);

#endif
