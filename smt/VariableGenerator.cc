// Translating SMT dags for CVC4 and asking it for verdicts.
#include "smt/VariableGenerator.hh"

#if QUIVE_HAVE_CVC4

#include <string>
#include <unordered_map>

#include "core/sorts/Sort.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"
#include "smt/SMT_Info.hh"
#include "smt/SMT_NumberDagNode.hh"
#include "smt/SMT_OperatorTable.hh"
#include "smt/SMT_Symbol.hh"
#include "theories/free/FreeDagNode.hh"

namespace
{
// The solver's kind for the operators that map to one kind directly, and
// the number of arguments it takes; NOT_SET rows are built specially.
struct Row
{
  CVC4::Kind kind;
  int nrArgs;
};

const Row rows[SMT_OperatorTable::NR_CODES] = {
  {CVC4::kind::UNDEFINED_KIND, 0},  // true
  {CVC4::kind::UNDEFINED_KIND, 0},  // false
  {CVC4::kind::NOT, 1},
  {CVC4::kind::AND, 2},
  {CVC4::kind::OR, 2},
  {CVC4::kind::XOR, 2},
  {CVC4::kind::IMPLIES, 2},
  // Booleans and numbers alike: the solver has no separate kind for
  // Boolean equivalence.
  {CVC4::kind::EQUAL, 2},
  {CVC4::kind::DISTINCT, 2},
  {CVC4::kind::ITE, 3},
  {CVC4::kind::UMINUS, 1},
  {CVC4::kind::MINUS, 2},
  {CVC4::kind::PLUS, 2},
  {CVC4::kind::MULT, 2},
  {CVC4::kind::INTS_DIVISION, 2},
  {CVC4::kind::INTS_MODULUS, 2},
  {CVC4::kind::LT, 2},
  {CVC4::kind::LEQ, 2},
  {CVC4::kind::GT, 2},
  {CVC4::kind::GEQ, 2},
  {CVC4::kind::DIVISIBLE, 2},
  {CVC4::kind::DIVISION, 2},
  {CVC4::kind::TO_REAL, 1},
  {CVC4::kind::TO_INTEGER, 1},
  {CVC4::kind::IS_INTEGER, 1}};

std::string
decimalText(const mpq_class& value)
{
  std::string text = value.get_num().get_str();
  if (value.get_den() != 1)
    {
      text += '/';
      text += value.get_den().get_str();
    }
  return text;
}

void
warnInvalidTerm(DagNode* dag)
{
  IssueWarning("term " << quoted(dag) << " is not a valid SMT term.");
}

void
warnUndecided()
{
  IssueWarning("CVC4 not able to determine satisfiability  - giving up.");
}
}  // namespace

VariableGenerator::VariableGenerator(const SMT_Info& info)
  : smtInfo(info),
    pushCount(0),
    exprManager(new CVC4::ExprManager),
    smtEngine(new CVC4::SmtEngine(exprManager))
{
  // Frames and repeated checks need the incremental mode, which must be
  // chosen before anything is asserted.
  smtEngine->setOption("incremental", CVC4::SExpr(true));
  // Older solver versions rewrite integer division by constants only when
  // asked; this one does it anyway and rejects the option.
  try
    {
      smtEngine->setOption("rewrite-divk", CVC4::SExpr(true));
    }
  catch (const CVC4::Exception&)
    {
    }
  smtEngine->push();
}

VariableGenerator::~VariableGenerator()
{
  // Expressions must die before their manager.
  variables.clear();
  delete smtEngine;
  delete exprManager;
}

int
VariableGenerator::assertDag(DagNode* dag)
{
  CVC4::Expr expr;
  if (!makeBooleanExpr(dag, expr))
    return BAD_DAG;
  try
    {
      smtEngine->assertFormula(expr);
    }
  catch (const std::exception&)
    {
      warnUndecided();
      return SAT_UNKNOWN;
    }
  return checkSat(nullptr);
}

int
VariableGenerator::checkDag(DagNode* dag)
{
  CVC4::Expr expr;
  if (!makeBooleanExpr(dag, expr))
    return BAD_DAG;
  return checkSat(&expr);
}

int
VariableGenerator::checkSat(const CVC4::Expr* assumption)
{
  CVC4::Result::Sat verdict;
  try
    {
      CVC4::Result result = assumption == nullptr ? smtEngine->checkSat() : smtEngine->checkSat(*assumption);
      verdict = result.isSat();
    }
  catch (const std::exception&)
    {
      verdict = CVC4::Result::SAT_UNKNOWN;
    }
  if (verdict == CVC4::Result::SAT)
    return SAT;
  if (verdict == CVC4::Result::UNSAT)
    return UNSAT;
  warnUndecided();
  return SAT_UNKNOWN;
}

// The solver raises exceptions only when used against its rules; should
// it do so here, the frames are taken to be gone and a fresh base frame
// is made.
void
VariableGenerator::clearAssertions()
{
  try
    {
      for (int i = 0; i <= pushCount; ++i)
        smtEngine->pop();
      smtEngine->push();
    }
  catch (const std::exception&)
    {
      try
        {
          smtEngine->resetAssertions();
          smtEngine->push();
        }
      catch (const std::exception&)
        {
        }
    }
  pushCount = 0;
}

void
VariableGenerator::push()
{
  try
    {
      smtEngine->push();
      ++pushCount;
    }
  catch (const std::exception&)
    {
    }
}

// A pop with no frame pushed would drop the base frame; it is ignored.
void
VariableGenerator::pop()
{
  if (pushCount == 0)
    return;
  try
    {
      smtEngine->pop();
    }
  catch (const std::exception&)
    {
    }
  --pushCount;
}

DagNode*
VariableGenerator::makeFreshVariable(Term* baseVariable, const mpz_class& number)
{
  VariableTerm* v = static_cast<VariableTerm*>(baseVariable);
  std::string name = "#" + number.get_str() + "-" + Token::name(v->id());
  return new VariableDagNode(v->symbol(), Token::encode(name.c_str()), -1);
}

bool
VariableGenerator::makeBooleanExpr(DagNode* dag, CVC4::Expr& expr)
{
  Symbol* top = dag->symbol();
  bool boolean = false;
  if (SMT_Symbol* s = dynamic_cast<SMT_Symbol*>(top))
    boolean = smtInfo.getType(s->getOpDeclarations()[0].getRange()) == SMT_Info::BOOLEAN;
  else if (VariableSymbol* v = dynamic_cast<VariableSymbol*>(top))
    boolean = smtInfo.getType(v->getSort()) == SMT_Info::BOOLEAN;
  if (boolean && dagToExpr(dag, expr))
    return true;
  IssueWarning("Expecting an SMT Boolean expression but saw but saw " << dag);
  return false;
}

bool
VariableGenerator::dagToExpr(DagNode* dag, CVC4::Expr& expr)
{
  if (dynamic_cast<SMT_Symbol*>(dag->symbol()) == nullptr)
    return leafToExpr(dag, expr);
  // One frame per operator whose arguments are being translated; the
  // arguments done so far are on `values` from firstValue on. A shared
  // subdag is translated once.
  struct Frame
  {
    FreeDagNode* dag;
    int nextArg;
    std::size_t firstValue;
  };
  std::vector<Frame> stack;
  std::vector<CVC4::Expr> values;
  std::unordered_map<DagNode*, CVC4::Expr> done;
  stack.push_back({static_cast<FreeDagNode*>(dag), 0, 0});
  while (!stack.empty())
    {
      Frame& f = stack.back();
      if (f.nextArg < f.dag->symbol()->getArity())
        {
          DagNode* a = f.dag->getArgument(f.nextArg++);
          auto known = done.find(a);
          if (known != done.end())
            values.push_back(known->second);
          else if (dynamic_cast<SMT_Symbol*>(a->symbol()) != nullptr)
            stack.push_back({static_cast<FreeDagNode*>(a), 0, values.size()});
          else
            {
              CVC4::Expr e;
              if (!leafToExpr(a, e))
                return false;
              values.push_back(e);
            }
          continue;
        }
      CVC4::Expr e;
      if (!operatorToExpr(f.dag, values.data() + f.firstValue, e))
        return false;
      values.resize(f.firstValue);
      values.push_back(e);
      done.emplace(f.dag, e);
      stack.pop_back();
    }
  expr = values.back();
  return true;
}

bool
VariableGenerator::leafToExpr(DagNode* dag, CVC4::Expr& expr)
{
  if (SMT_NumberDagNode* n = dynamic_cast<SMT_NumberDagNode*>(dag))
    {
      expr = exprManager->mkConst(CVC4::Rational(decimalText(n->getValue())));
      return true;
    }
  if (VariableDagNode* v = dynamic_cast<VariableDagNode*>(dag))
    {
      Sort* sort = v->symbol()->getSort();
      std::pair<int, int> key(sort->getIndexWithinModule(), v->id());
      auto known = variables.find(key);
      if (known != variables.end())
        {
          expr = known->second;
          return true;
        }
      CVC4::Type type;
      switch (smtInfo.getType(sort))
        {
        case SMT_Info::BOOLEAN:
          type = exprManager->booleanType();
          break;
        case SMT_Info::INTEGER:
          type = exprManager->integerType();
          break;
        case SMT_Info::REAL:
          type = exprManager->realType();
          break;
        default:
          IssueWarning("Variable " << quoted(dag) << " does not belong to an SMT sort.");
          return false;
        }
      expr = exprManager->mkVar(Token::name(v->id()), type);
      variables.emplace(key, expr);
      return true;
    }
  warnInvalidTerm(dag);
  return false;
}

// The solver checks the types of what it is given here, so that a wrongly
// hooked operator (an arithmetic operator on Booleans, say) is reported at
// the subterm it tops.
bool
VariableGenerator::operatorToExpr(FreeDagNode* dag, const CVC4::Expr* args, CVC4::Expr& expr)
{
  SMT_Symbol* s = static_cast<SMT_Symbol*>(dag->symbol());
  int code = s->getSMT_Code();
  if (code < 0 || code >= SMT_OperatorTable::NR_CODES || s->getArity() < rows[code].nrArgs)
    {
      warnInvalidTerm(dag);
      return false;
    }
  try
    {
      switch (code)
        {
        case SMT_OperatorTable::TRUE_CONSTANT:
        case SMT_OperatorTable::FALSE_CONSTANT:
          expr = exprManager->mkConst(code == SMT_OperatorTable::TRUE_CONSTANT);
          return true;
        case SMT_OperatorTable::EQUAL:
          if (smtInfo.getType(s->getOpDeclarations()[0].getDomainAndRange()[0]) == SMT_Info::NOT_SMT)
            {
              IssueWarning("term " << quoted(static_cast<DagNode*>(dag)) << " does not belong to an SMT sort.");
              return false;
            }
          expr = exprManager->mkExpr(CVC4::kind::EQUAL, args[0], args[1]);
          break;
        case SMT_OperatorTable::DIVISIBLE:
          {
            // The divisor must be written as a positive integer constant.
            SMT_NumberDagNode* n = dynamic_cast<SMT_NumberDagNode*>(dag->getArgument(1));
            if (n == nullptr || n->getValue().get_den() != 1 || sgn(n->getValue()) <= 0)
              {
                warnInvalidTerm(dag);
                return false;
              }
            CVC4::Expr divisible =
              exprManager->mkConst(CVC4::Divisible(CVC4::Integer(n->getValue().get_num().get_str())));
            expr = exprManager->mkExpr(divisible, args[0]);
            break;
          }
        default:
          {
            const Row& row = rows[code];
            if (row.nrArgs == 1)
              expr = exprManager->mkExpr(row.kind, args[0]);
            else if (row.nrArgs == 2)
              expr = exprManager->mkExpr(row.kind, args[0], args[1]);
            else
              expr = exprManager->mkExpr(row.kind, args[0], args[1], args[2]);
            break;
          }
        }
      expr.getType(true);
    }
  catch (const std::exception&)
    {
      warnInvalidTerm(dag);
      return false;
    }
  return true;
}

#endif
