// The interpreter's current module, the selection of a module for a
// command, and the commands that show modules.
#include <iostream>
#include <sstream>

#include "foundation/Diagnostics.hh"
#include "foundation/LineNumber.hh"
#include "interpreter/Interpreter.hh"
#include "modules/SyntacticPreModule.hh"
#include "modules/View.hh"
#include "modules/VisibleModule.hh"

namespace
{
// Reports the module by position and name and returns false in every case, so a caller can refuse
// a module and explain why in one expression, as in usable(m) || unusable(m).
bool
unusable(const PreModule* module)
{
  IssueWarning(module->getPosition() << ": module " << quoted(static_cast<const NamedEntity*>(module))
                                     << " is unusable due to unpatchable errors.");
  return false;
}

// A module that is still being built counts as unusable here.
bool
usable(PreModule* module)
{
  VisibleModule* flat = module->getFlatSignature();
  return flat != nullptr && !flat->isBad();
}
}

// Reads the module name from the tokens starting at first. An empty vector means the command named
// no module, and the current one is kept if it is still usable. True means that a usable current
// module is set; on false a warning has been given and the current module is unchanged.
bool
Interpreter::setCurrentModule(const Vector<Token>& moduleExpr, int first)
{
  int nrTokens = moduleExpr.length();
  if (nrTokens > 0)
    {
      // Exactly one token must remain. Three tokens with first 2 leave one and pass; two tokens
      // with first 2 leave none, and four with first 2 leave two, so both are refused.
      if (nrTokens - first != 1)
        {
          // When first lies past the end, the last token supplies the line number instead: with
          // two tokens and first 2, index 1 is read.
          const Token& where = moduleExpr[first < nrTokens ? first : nrTokens - 1];
          IssueWarning(LineNumber(where.getLineNumber()) << ": module expressions not supported in commands.");
          return false;
        }
      const Token& name = moduleExpr[first];
      PreModule* module = getModule(name.getCode());
      if (module == nullptr)
        {
          IssueWarning(LineNumber(name.getLineNumber()) << ": no module " << quoted(name) << '.');
          return false;
        }
      // Tested before the switch, so that naming a bad module does not cost the user the current
      // module or a command kept for continue.
      if (!usable(module))
        return unusable(module);
      setCurrentModule(module);
      return true;
    }
  if (currentModule == nullptr)
    {
      IssueWarning("no module expression provided and no last module.");
      return false;
    }
  // The current module is tested again because the overload below installs whatever it is given
  // without a test. The warning is reached only when the test fails.
  return usable(currentModule) || unusable(currentModule);
}

// Makes the module current and disposes of the old one: an incomplete module is deleted, while a
// completed syntactic one only gives up its flat module caches. Either pointer may be null.
void
Interpreter::setCurrentModule(PreModule* module)
{
  // Selecting the current module again must do nothing. Going on would drop the command kept for
  // continue and, for an incomplete module, delete the very object just made current.
  if (module == currentModule)
    return;
  // A suspended command holds a context and a protection on its module, so it has to go before the
  // old module is deleted or releases its caches.
  clearContinueInfo();
  PreModule* old = currentModule;
  currentModule = module;
  // A module left incomplete by a syntax error is in no database: nothing
  // else can reach it once it stops being current.
  if (old != nullptr && !old->isCompleted())
    delete old;
  else if (auto* syntactic = dynamic_cast<SyntacticPreModule*>(old))
    syntactic->releaseFlatModuleCaches();
}

// Deletes at most one object in a call. The view is looked at only when there is no current module
// or it is completed.
void
Interpreter::discardIncomplete(int lineNumber)
{
  if (currentModule != nullptr && !currentModule->isCompleted())
    {
      IssueAdvisory(LineNumber(lineNumber) << ": discarding incomplete module.");
      delete currentModule;
      // Cleared so that the next command without a module name gets the warning about no last
      // module and does not follow a deleted pointer.
      currentModule = nullptr;
    }
  else if (currentView != nullptr && !currentView->isCompleted())
    {
      IssueAdvisory(LineNumber(lineNumber) << ": discarding incomplete view.");
      delete currentView;
      currentView = nullptr;
    }
}

// Takes over as current view, deleting the previous one if it was never completed. Passing the
// view that is already current deletes nothing.
void
Interpreter::setCurrentView(View* view)
{
  if (currentView != nullptr && currentView != view && !currentView->isCompleted())
    delete currentView;
  currentView = view;
}

bool
Interpreter::setCurrentView(const Vector<Token>& viewExpr)
{
  int nrTokens = viewExpr.length();
  if (nrTokens == 0)
    {
      if (currentView != nullptr)
        return true;
      IssueWarning("no view expression provided and no last view.");
      return false;
    }
  // Only a single token can name a view. Longer expressions fall through to the same warning as an
  // unknown name, which quotes all the tokens; at least one is there, so reading index 0 is valid.
  if (nrTokens == 1)
    {
      if (View* view = getView(viewExpr[0].getCode()))
        {
          setCurrentView(view);
          return true;
        }
    }
  std::ostringstream tokens;
  Token::printTokens(tokens, viewExpr, 0, nrTokens - 1, true);
  IssueWarning(LineNumber(viewExpr[0].getLineNumber()) << ": no view " << quoted(tokens.str()) << '.');
  return false;
}

// Needs a current view, which a true result from the token overload of setCurrentView guarantees.
void
Interpreter::showView()
{
  currentView->printView(std::cout);
}

void
Interpreter::showNamedViews()
{
  ViewDatabase::showNamedViews(std::cout);
}

// With all set, the flat module is printed, and nothing appears if it cannot be had. Otherwise the
// module is shown in its own form, which only a syntactic module has. The current module must not
// be null, here and in the show operations below.
void
Interpreter::showModule(bool all)
{
  if (all)
    {
      if (VisibleModule* module = currentModule->getFlatModule())
        module->showModule(std::cout, true);
    }
  else if (auto* module = dynamic_cast<SyntacticPreModule*>(currentModule))
    module->showModule(std::cout);
}

void
Interpreter::showSortsAndSubsorts()
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showSortsAndSubsorts(std::cout);
}

void
Interpreter::showOps(bool)
{
  if (VisibleModule* module = currentModule->getFlatModule())
    {
      module->showPolymorphs(std::cout, false, true);
      module->showOps(std::cout, false, true);
    }
}

void
Interpreter::showVars()
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showVars(std::cout, false);
}

void
Interpreter::showMbs(bool)
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showMbs(std::cout, false, true);
}

void
Interpreter::showEqs(bool)
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showEqs(std::cout, false, true);
}

void
Interpreter::showRls(bool)
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showRls(std::cout, false, true);
}

void
Interpreter::showSummary()
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showSummary(std::cout);
}

void
Interpreter::showKinds()
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showKinds(std::cout);
}

void
Interpreter::showProfile()
{
  if (VisibleModule* module = currentModule->getFlatModule())
    module->showProfile(std::cout);
}

void
Interpreter::showNamedModules()
{
  ModuleDatabase::showNamedModules(std::cout);
  listCachedModules(std::cout);
}

// The name code is wrapped in a token marked AUTOMATIC because it comes with no source line. The
// mode is cast without a check, so it must be a valid ImportMode value.
void
Interpreter::setAutoImport(int name, int mode, bool polarity)
{
  Token token;
  token.tokenize(name, LineNumber::AUTOMATIC);
  ModuleDatabase::setAutoImport(static_cast<ImportModule::ImportMode>(mode), token, polarity);
}

void
Interpreter::setOmodInclude(int name, bool polarity)
{
  Token token;
  token.tokenize(name, LineNumber::AUTOMATIC);
  ModuleDatabase::setOmodInclude(token, polarity);
}

// The memo tables live in the flat module; a module that has none yet has
// nothing to clear.
void
Interpreter::clearMemo()
{
  if (currentModule != nullptr && currentModule->isCompleted())
    {
      if (VisibleModule* module = currentModule->getFlatSignature())
        module->clearMemo();
    }
}
