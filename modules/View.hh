// A view as the grammar reads it: its name and position, the module
// expressions after "from" and "to" (owned), and its mappings. Sort and op
// mappings live in the Renaming part; variable declarations and op-to-term
// mappings are kept as tokens.
//
// A type handed over while the last declared variable still waits for its
// type ends that variable's group; every other type belongs to the op
// mapping being read.
//
// Views are not evaluated yet: finishing one only says so, and the grammar
// then drops it.
#ifndef QUIVE_MODULES_VIEW_HH
#define QUIVE_MODULES_VIEW_HH

#include "core/NamedEntity.hh"
#include "foundation/LineNumber.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "modules/Renaming.hh"

class ModuleExpression;

class View : public NamedEntity, public LineNumber, public Renaming
{
public:
  struct BubblePair
  {
    Vector<Token> fromTokens;
    Vector<Token> toTokens;
  };

  struct VarDecl
  {
    Token varName;
    bool lastWithCurrentType;
  };

  explicit View(Token viewName);
  ~View() override;

  void setFromExpression(ModuleExpression* expression) { fromExpression = expression; }
  void setTargetExpression(ModuleExpression* expression) { targetExpression = expression; }
  const ModuleExpression* getFromExpression() const { return fromExpression; }
  const ModuleExpression* getTargetExpression() const { return targetExpression; }

  void addVarDecl(Token varName) override;
  void addType(bool kind, const Vector<Token>& tokens) override;
  void addOpTermMapping(const Vector<Token>& fromTokens, const Vector<Token>& toTokens);
  // Called once the end keyword has been read.
  void finishView();
  bool isCompleted() const { return completed; }

  const Vector<VarDecl>& getVarDecls() const { return varDecls; }
  const Vector<Type>& getVarTypes() const { return varTypes; }
  const Vector<BubblePair>& getOpTermMappings() const { return opTermMappings; }

private:
  ModuleExpression* fromExpression = nullptr;
  ModuleExpression* targetExpression = nullptr;
  Vector<VarDecl> varDecls;
  Vector<Type> varTypes;
  Vector<BubblePair> opTermMappings;
  bool completed = false;
};

#endif
