// Building, deleting and printing module expressions.
#include "modules/ModuleExpression.hh"

#include <ostream>

#include "modules/Renaming.hh"

ModuleExpression::ModuleExpression(Token name) : kind(NAME), name(name) {}

// Takes over both operands and keeps their order: for (A + B) + C, the left node's A and B are
// spliced in, the emptied node is deleted, and C is appended. One level of flattening is enough,
// because an operand was itself flattened when it was built.
ModuleExpression::ModuleExpression(ModuleExpression* left, ModuleExpression* right) : kind(SUMMATION)
{
  for (ModuleExpression* operand : {left, right})
    {
      if (operand->kind == SUMMATION)
        {
          summands.splice(summands.end(), operand->summands);
          delete operand;
        }
      else
        summands.push_back(operand);
    }
}

ModuleExpression::ModuleExpression(ModuleExpression* module, Renaming* renaming)
  : kind(RENAMING),
    module(module),
    renaming(renaming)
{
}

ModuleExpression::ModuleExpression(ModuleExpression* module, const Vector<Token>& arguments)
  : kind(INSTANTIATION),
    module(module),
    arguments(arguments)
{
}

// Frees the operands before the node itself, along with the renaming, which the node owns. No
// member may be touched after the last line.
void
ModuleExpression::destroyTree()
{
  for (ModuleExpression* summand : summands)
    summand->destroyTree();
  if (module != nullptr)
    module->destroyTree();
  delete renaming;
  delete this;
}

// Adds parentheses only where the text would otherwise group differently: a renaming of A + B
// prints as (A + B) * (...), and an instantiation of M * (R) as (M * (R)){X}. Repeated renamings
// need none, as they group to the left.
std::ostream&
operator<<(std::ostream& s, const ModuleExpression* expression)
{
  switch (expression->getKind())
    {
    case ModuleExpression::NAME:
      s << expression->getToken();
      break;
    case ModuleExpression::SUMMATION:
      {
        const char* separator = "";
        for (const ModuleExpression* summand : expression->getModules())
          {
            s << separator << summand;
            separator = " + ";
          }
        break;
      }
    case ModuleExpression::RENAMING:
      {
        const ModuleExpression* module = expression->getModule();
        if (module->getKind() == ModuleExpression::SUMMATION)
          s << '(' << module << ')';
        else
          s << module;
        s << " * " << expression->getRenaming();
        break;
      }
    case ModuleExpression::INSTANTIATION:
      {
        const ModuleExpression* module = expression->getModule();
        ModuleExpression::Kind k = module->getKind();
        if (k == ModuleExpression::SUMMATION || k == ModuleExpression::RENAMING)
          s << '(' << module << "){";
        else
          s << module << '{';
        const char* separator = "";
        for (const Token& argument : expression->getArguments())
          {
            s << separator << argument;
            separator = ", ";
          }
        s << '}';
        break;
      }
    }
  return s;
}
