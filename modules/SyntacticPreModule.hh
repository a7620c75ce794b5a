// A module read from text: what the command grammar collected between the
// module's keyword and its end keyword, kept as tokens, and the processing
// that turns it into a flat VisibleModule.
//
// Nothing is resolved while the module is read; only single attributes
// and the module's own keywords are checked, each with a warning and a
// recovery. Declarations that name several operators with one type list
// form one group (OpDef) shared by their OpDecl entries. The flat module is
// made when the module is finished and again on request after it was
// destroyed because something it depends on changed; while it is being
// built its status is MODULE_OPEN and getFlatSignature() answers null.
#ifndef QUIVE_MODULES_SYNTACTIC_PRE_MODULE_HH
#define QUIVE_MODULES_SYNTACTIC_PRE_MODULE_HH

#include <iosfwd>
#include <set>
#include <string>

#include "foundation/LineNumber.hh"
#include "foundation/NatSet.hh"
#include "foundation/Token.hh"
#include "foundation/Vector.hh"
#include "mixfix/SharedTokens.hh"
#include "mixfix/SymbolType.hh"
#include "modules/PreModule.hh"
#include "modules/SyntaxContainer.hh"

class ModuleExpression;
class Sort;
class Symbol;
class VisibleModule;

class SyntacticPreModule : public PreModule, public LineNumber, public SyntaxContainer, private SharedTokens
{
public:
  enum HookType
  {
    ID_HOOK,
    OP_HOOK,
    TERM_HOOK
  };

  SyntacticPreModule(Token startKeyword, Token moduleName, ModuleDatabase* owner);
  ~SyntacticPreModule() override;

  // Called by the grammar while the module is read.
  void addParameter(Token name, ModuleExpression* theory);
  void addImport(Token modeKeyword, ModuleExpression* expression);
  void addSortDecl(const Vector<Token>& sortDecl);
  void addSubsortDecl(const Vector<Token>& subsortDecl);
  void addOpDecl(const Vector<Token>& opName);
  void addVarDecl(Token varName) override;
  void addType(bool kind, const Vector<Token>& tokens) override;
  void checkOpTypeBrackets();
  void setFlag(unsigned flag);
  void setPrec(Token precTok);
  void setGather(const Vector<Token>& gather);
  void setFormat(const Vector<Token>& format);
  void setIdentity(const Vector<Token>& identity);
  void setFrozen(const Vector<Token>& frozen);
  void setStrat(const Vector<Token>& strategy);
  void setPoly(const Vector<Token>& polyArgs);
  void setMetadata(Token metadata);
  void setLatexMacro(const std::string& latexMacro);
  void addHook(HookType type, Token name, const Vector<Token>& details);
  void dropUntypedOpDecls();
  void addStatement(const Vector<Token>& statement);
  void finishModule(Token endKeyword);
  bool matchesEndKeyword(Token endKeyword) const;

  // Writes the module back as it was read.
  void showModule(std::ostream& s) const;
  // The module stops being the current one.
  void releaseFlatModuleCaches();

  // PreModule.
  void entityDying(Entity* entity) override;
  int getParameterCount() const override { return parameters.length(); }
  int getParameterName(int index) const override { return parameters[index].name.getCode(); }
  const ModuleExpression* getParameterTheory(int index) const override { return parameters[index].theory; }
  const AutoImportMap& getAutoImports() const override { return autoImports; }
  int getImportCount() const override { return imports.length(); }
  int getImportModeToken(int index) const override { return imports[index].mode.getCode(); }
  const ModuleExpression* getImportExpression(int index) const override { return imports[index].expression; }
  VisibleModule* getFlatSignature() override;
  VisibleModule* getFlatModule() override;
  int getModuleType() const override { return moduleType; }
  const LineNumber& getPosition() const override { return *this; }
  bool isCompleted() const override { return isComplete; }

private:
  struct Parameter
  {
    Token name;
    ModuleExpression* theory;
  };

  struct Import
  {
    Token mode;
    ModuleExpression* expression;
  };

  struct OpDecl
  {
    Token prefixName;
    int defIndex;
    // The symbol made for the declaration, or for a polymorphic one the
    // polymorph's index; null (-1) for a variable.
    union
    {
      Symbol* symbol;
      int polymorphIndex;
    };
    int bubbleSpecIndex;
  };

  struct Hook
  {
    HookType hookType;
    int name;
    Vector<Token> details;
  };

  struct OpDef
  {
    Vector<Type> types;
    Vector<Token> identity;
    Vector<Hook> hooks;
    Vector<int> strategy;
    NatSet frozen;
    NatSet polyArgs;
    int prec = -1;
    Vector<int> gather;
    Vector<int> format;
    int metadata = -1;
    SymbolType symbolType;
    std::string latexMacro;
    Vector<Sort*> domainAndRange;
  };

  // Processing.
  void process();
  void processImports();
  void processSorts();
  void checkOpTypes();
  void computeOpTypes();
  void processOps();
  void processSpecials();
  void parseStatements();
  Sort* findOrMakeSort(Token token);
  void checkType(const Type& type);
  Sort* computeType(const Type& type);
  bool processIdentity(const OpDecl& decl, OpDef& def);
  bool attachHooks(const OpDef& def, Symbol* symbol);
  bool attachPolymorphHooks(const OpDef& def, int polymorphIndex);
  Symbol* findHookSymbol(const Vector<Token>& details);
  static int findHook(const Vector<Hook>& hooks, HookType type, int name);
  void badModuleWarning() const;

  // Showing.
  static void printSortNames(std::ostream& s, const Vector<Token>& tokens);
  static void printType(std::ostream& s, const Type& type);
  void printOpDef(std::ostream& s, int defIndex) const;
  static void printAttributes(std::ostream& s, const OpDef& def);
  static void printGather(std::ostream& s, const Vector<int>& gather);
  static void printFormat(std::ostream& s, const Vector<int>& format);

  // The group the attribute setters change, and where they report.
  OpDef& lastDef() { return opDefs[opDefs.length() - 1]; }
  int arity(const OpDef& def) const { return def.types.length() - 1; }
  LineNumber firstTypePosition(const OpDef& def) const;
  void appendOpDecl(const Token& prefixName);
  // Whether the group has the attribute already, with the warning when so.
  bool alreadyGiven(const OpDef& def, unsigned flag, const char* attributes) const;

  int moduleType;
  int startKeyword;
  bool lastSawOpDecl;
  bool isComplete;
  Vector<Parameter> parameters;
  Vector<Import> imports;
  Vector<Vector<Token>> sortDecls;
  Vector<Vector<Token>> subsortDecls;
  Vector<OpDecl> opDecls;
  Vector<OpDef> opDefs;
  Vector<Vector<Token>> statements;
  std::set<int> candidateLabels;
  AutoImportMap autoImports;
  VisibleModule* flatModule;
};

#endif
