// Collecting a view's declarations.
#include "modules/View.hh"

#include "foundation/Diagnostics.hh"
#include "modules/ModuleExpression.hh"

View::View(Token viewName) : NamedEntity(viewName.getCode()), LineNumber(viewName.getLineNumber()) {}

View::~View()
{
  if (fromExpression != nullptr)
    fromExpression->destroyTree();
  if (targetExpression != nullptr)
    targetExpression->destroyTree();
}

void
View::addVarDecl(Token varName)
{
  varDecls.append({varName, false});
}

void
View::addType(bool kind, const Vector<Token>& tokens)
{
  if (!varDecls.empty() && !varDecls[varDecls.length() - 1].lastWithCurrentType)
    {
      varDecls[varDecls.length() - 1].lastWithCurrentType = true;
      varTypes.append({kind, tokens});
    }
  else
    Renaming::addType(kind, tokens);
}

void
View::addOpTermMapping(const Vector<Token>& fromTokens, const Vector<Token>& toTokens)
{
  opTermMappings.append({fromTokens, toTokens});
}

void
View::finishView()
{
  completed = true;
  IssueWarning(*static_cast<LineNumber*>(this) << ": views are not available yet; "
                                                << quoted(static_cast<NamedEntity*>(this)) << " skipped.");
}
