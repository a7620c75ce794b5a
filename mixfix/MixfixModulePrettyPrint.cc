// MixfixModule: printing terms and dags in the module's own syntax, with
// the fewest parentheses that precedences, gathers and the neighbouring
// operators allow, sort annotations where the text alone would be
// ambiguous between kinds, format words, colours, and the literal forms of
// numbers, strings, quoted identifiers, variables and iterated operators.
//
// The term printer and the dag printer are one template: they differ only
// in how colours are chosen, in concealment and in how a node's value is
// read. The walk keeps its own stack of frames, one per operator node
// whose arguments are being written, so nesting depth costs heap, not
// machine stack. The interrupt switch is tested on entering every node and
// after every argument; once it is seen nothing more is written.
#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/sorts/ConnectedComponent.hh"
#include "core/DagNode.hh"
#include "core/sorts/Sort.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableSymbol.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/NumberText.hh"
#include "foundation/TermAttribute.hh"
#include "foundation/Token.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/ReductionColoring.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeTerm.hh"

namespace
{
// What the walk needs to know about the two kinds of node.
RawArgumentIterator*
argumentsOf(const Term* t)
{
  return t->arguments();
}

RawDagArgumentIterator*
argumentsOf(const DagNode* d)
{
  return const_cast<DagNode*>(d)->arguments();
}

// The arguments of a free node, read in place without an iterator; false
// for the other node classes.
bool
argumentArrayOf(const Term* t, const Term* const*& array, int& count)
{
  if (typeid(*t) != typeid(FreeTerm))
    return false;
  const Vector<Term*>& arguments = static_cast<const FreeTerm*>(t)->getArguments();
  array = arguments.begin();
  count = arguments.length();
  return true;
}

bool
argumentArrayOf(const DagNode* d, const DagNode* const*& array, int& count)
{
  if (!FreeDagNode::isFreeNode(d))
    return false;
  const FreeDagNode* f = static_cast<const FreeDagNode*>(d);
  count = f->getArity();
  array = f->argumentArray();
  return true;
}

int
variableNameOf(const Term* t)
{
  return static_cast<const VariableTerm*>(t)->id();
}

int
variableNameOf(const DagNode* d)
{
  return static_cast<const VariableDagNode*>(d)->id();
}

template<typename Node>
Sort*
representativeSortOf(Node node)
{
  const Vector<OpDeclaration>& declarations = node->symbol()->getOpDeclarations();
  ConnectedComponent* kind = declarations[0].getRange()->getKind();
  int index = node->getSortIndex();
  if (index > 0)
    return kind->getSort(index);
  int best = INT_MAX;
  for (const OpDeclaration& d : declarations)
    {
      int i = d.getRange()->getIndexInKind();
      if (i > 0 && i < best)
        best = i;
    }
  return kind->getSort(best == INT_MAX ? 1 : best);
}

inline bool
isSpecialToken(int code)
{
  return code == SharedTokens::leftParen || code == SharedTokens::rightParen || code == SharedTokens::leftBracket ||
    code == SharedTokens::rightBracket || code == SharedTokens::leftBrace || code == SharedTokens::rightBrace ||
    code == SharedTokens::comma;
}

const char*
resetSequence()
{
  return TermAttribute::escapeSequence(TermAttribute::RESET);
}

ConnectedComponent*
domainKind(const Symbol* symbol, int argNr)
{
  return symbol->getOpDeclarations()[0].getDomainAndRange()[argNr]->getKind();
}
}  // namespace

Sort*
MixfixModule::representativeSort(const Term* term)
{
  return representativeSortOf(term);
}

template<typename Node>
class MixfixModule::Printer
{
public:
  static constexpr bool isDag = std::is_same_v<Node, const DagNode*>;
  using ArgumentIterator = std::conditional_t<isDag, RawDagArgumentIterator, RawArgumentIterator>;

  struct Context
  {
    int requiredPrec;
    int leftCapture;
    const ConnectedComponent* leftCaptureKind;
    int rightCapture;
    const ConnectedComponent* rightCaptureKind;
    bool rangeKnown;
  };

  Printer(const MixfixModule& module, std::ostream& s, ReductionColoring* coloring)
    : module(module),
      sink(s),
      coloring(coloring)
  {
  }

  ~Printer()
  {
    for (Frame& f : stack)
      delete f.args.iterator;
  }

  void print(Node root, const Context& context);

private:
  enum Mode
  {
    ITERATED,
    PREFIX,
    MIXFIX
  };

  // The arguments of a node: read in place for free nodes, through the
  // node's iterator (owned here) otherwise.
  struct Arguments
  {
    const Node* array = nullptr;
    int count = 0;
    int next = 0;
    ArgumentIterator* iterator = nullptr;

    explicit Arguments(Node t)
    {
      if (!argumentArrayOf(t, array, count))
        iterator = argumentsOf(t);
    }
    bool valid() const { return iterator != nullptr ? iterator->valid() : next < count; }
    Node
    take()
    {
      if (iterator == nullptr)
        return array[next++];
      Node a = iterator->argument();
      iterator->next();
      return a;
    }
  };

  // An operator node whose arguments are being written.
  struct Frame
  {
    Node node;
    const SymbolInfo* info;
    const char* colour;
    Arguments args;
    Mode mode;
    bool argRangeKnown;
    bool needDisambig;
    bool needParen;
    bool nestParens;
    bool more;
    bool argumentWritten;
    int arity;
    int i;
    int pos;
    int repeats;
    int nesting;
    // The node's own captures, as its leftmost and rightmost arguments see
    // them.
    int leftCapture;
    const ConnectedComponent* leftCaptureKind;
    int rightCapture;
    const ConnectedComponent* rightCaptureKind;
  };

  void enter(Node t, const Context& context);
  Context beforeArgument(Frame& f);
  void afterArgument(Frame& f);
  void finish(Frame& f);
  void push(Node t, const SymbolInfo& si, const char* colour, Mode mode, bool argRangeKnown, const Arguments& args);

  bool needsDisambiguation(unsigned flags) const;
  const char* colourOf(Node t, const SymbolInfo& si) const;

  // Writers of literals and iterated operators; false when the node is not
  // theirs to write.
  bool writeIterated(Node t, const SymbolInfo& si, bool rangeKnown, const char* colour);
  void writeVariable(Node t, bool rangeKnown, const char* colour);
  bool writeLiteral(Node t, const LiteralSupport& support, bool rangeKnown, const char* colour);
  void writeLiteralValue(Node t, LiteralForm form, const Literal& value, bool rangeKnown, const char* colour);
  // literalText, in parentheses and with the sort after them when annotate.
  void writeLiteralText(Node t, bool annotate, const char* colour);

  int writeSyntaxUntilArgument(const SymbolInfo& si, int pos, const char* colour);
  void writeSyntaxTail(const SymbolInfo& si, int pos, int repeats, bool parenBetween, const char* colour);
  bool writeSyntaxPiece(const SymbolInfo& si, int j, bool formatOn, bool prevSpecial, const char* colour);
  void writeSyntaxToken(int code, const char* colour);
  template<typename WriteName>
  void writePrefixName(const SymbolInfo& si, WriteName writeName);
  void closeDisambiguation(Node t, bool needDisambig, const char* colour = nullptr);

  static int gatherAt(const SymbolInfo& si, int i) { return i < si.gather.length() ? si.gather[i] : ANY; }

  // The text goes to the stream in chunks: it is collected in `text` and
  // handed over when the chunk is full, before anything else writes to the
  // stream (stream() hands it over first) and when the print ends.
  void
  put(char c)
  {
    if (textLength == TEXT_CHUNK)
      flushText();
    text[textLength++] = c;
  }
  void
  put(const char* chars, std::size_t length)
  {
    if (length > TEXT_CHUNK - textLength)
      {
        flushText();
        if (length > TEXT_CHUNK)
          {
            sink.write(chars, static_cast<std::streamsize>(length));
            return;
          }
      }
    std::memcpy(text + textLength, chars, length);
    textLength += length;
  }
  // Token names are short: copied as they are scanned.
  void
  put(const char* chars)
  {
    for (; *chars != '\0'; ++chars)
      put(*chars);
  }
  void
  flushText()
  {
    if (textLength > 0)
      sink.write(text, static_cast<std::streamsize>(textLength));
    textLength = 0;
  }
  std::ostream&
  stream()
  {
    flushText();
    return sink;
  }

  static constexpr std::size_t TEXT_CHUNK = 1024;

  const MixfixModule& module;
  std::ostream& sink;
  ReductionColoring* coloring;
  std::vector<Frame> stack;
  std::string literalText;
  bool aborted = false;
  std::size_t textLength = 0;
  char text[TEXT_CHUNK];
};

template<typename Node>
void
MixfixModule::Printer<Node>::print(Node root, const Context& context)
{
  enter(root, context);
  while (!aborted && !stack.empty())
    {
      Frame& f = stack.back();
      if (f.argumentWritten)
        {
          f.argumentWritten = false;
          if (PrintState::interrupted())
            {
              aborted = true;
              break;
            }
          afterArgument(f);
        }
      if (f.args.valid())
        {
          Node a = f.args.take();
          f.more = f.args.valid();
          Context c = beforeArgument(f);
          f.argumentWritten = true;
          enter(a, c);  // may push a frame, leaving f dangling
          continue;
        }
      finish(f);
      delete stack.back().args.iterator;
      stack.pop_back();
    }
  flushText();
}

template<typename Node>
void
MixfixModule::Printer<Node>::push(Node t,
                                  const SymbolInfo& si,
                                  const char* colour,
                                  Mode mode,
                                  bool argRangeKnown,
                                  const Arguments& args)
{
  stack.push_back(Frame{t,
                        &si,
                        colour,
                        args,
                        mode,
                        argRangeKnown,
                        false,
                        false,
                        false,
                        false,
                        false,
                        t->symbol()->getArity(),
                        0,
                        0,
                        1,
                        1,
                        NO_BOUND,
                        nullptr,
                        NO_BOUND,
                        nullptr});
}

template<typename Node>
const char*
MixfixModule::Printer<Node>::colourOf(Node t, const SymbolInfo& si) const
{
  if (!PrintState::printFlag(PrintState::PF_COLOR))
    return nullptr;
  if constexpr (isDag)
    {
      (void) si;
      return coloring->dagColor(t);
    }
  else
    {
      (void) t;
      return operatorColor(si.symbolType);
    }
}

template<typename Node>
bool
MixfixModule::Printer<Node>::needsDisambiguation(unsigned flags) const
{
  if (flags & SAME_DOMAIN_KINDS)
    return true;
  if (flags & LIKE_VARIABLE)
    return true;
  if (flags & LIKE_NATURAL)
    return !module.succKindSet.empty();
  if (flags & LIKE_NEGATIVE_INTEGER)
    return !module.minusKindSet.empty();
  if (flags & LIKE_ZERO)
    return !module.smtIntegerKindSet.empty();
  if (flags & LIKE_RATIONAL)
    return !module.divisionKindSet.empty();
  if (flags & LIKE_FLOAT)
    return !module.floatSymbolByKind.empty();
  if (flags & LIKE_STRING)
    return !module.stringSymbolByKind.empty();
  if (flags & LIKE_QUOTED_IDENTIFIER)
    return !module.qidSymbolByKind.empty();
  return false;
}

template<typename Node>
void
MixfixModule::Printer<Node>::enter(Node t, const Context& context)
{
  if (PrintState::interrupted())
    {
      aborted = true;
      return;
    }
  Symbol* f = t->symbol();
  const SymbolInfo& si = module.getSymbolInfo(f);
  int kind = si.symbolType.getKind();
  const char* colour = colourOf(t, si);
  if (const SymbolClass* c = si.symbolClass)
    {
      if (si.symbolType.hasFlag(SymbolType::ITER) && writeIterated(t, si, context.rangeKnown, colour))
        return;
      if (c->literal != nullptr && writeLiteral(t, *c->literal, context.rangeKnown, colour))
        return;
    }
  else if (kind == SymbolType::VARIABLE)
    {
      writeVariable(t, context.rangeKnown, colour);
      return;
    }

  unsigned flags = si.internalFlags;
  bool needDisambig = !context.rangeKnown && needsDisambiguation(flags);
  bool argRangeKnown = true;
  if (flags & NAME_SHARED)
    argRangeKnown = (context.rangeKnown || needDisambig) && !(flags & SAME_RANGE_KIND);
  if constexpr (isDag)
    {
      if (PrintState::printFlag(PrintState::PF_COLOR))
        coloring->enterOperator(t);
    }
  if (needDisambig)
    put('(');

  bool mixfix = (PrintState::printFlag(PrintState::PF_MIXFIX) && !si.syntaxTokens.empty()) ||
    kind == SymbolType::SORT_TEST;
  bool concealed = false;
  if constexpr (isDag)
    concealed = kind != SymbolType::SORT_TEST && PrintState::printFlag(PrintState::PF_CONCEAL) &&
      PrintState::concealedSymbol(f);
  if (concealed)
    mixfix = false;

  if (!mixfix)
    {
      const char* name = Token::name(f->id());
      if (colour != nullptr)
        put(colour), put(name), put(resetSequence());
      else
        writePrefixName(si, [&] { put(name); });
      Arguments args(t);
      if (!args.valid() || concealed)
        {
          if (args.valid())
            put("(...)");
          delete args.iterator;
          closeDisambiguation(t, needDisambig);
          return;
        }
      put('(');
      push(t, si, colour, PREFIX, argRangeKnown, args);
      stack.back().needDisambig = needDisambig;
      return;
    }

  int arity = f->getArity();
  int prec = si.prec;
  bool needParen;
  if (PrintState::printFlag(PrintState::PF_PARENS) || needDisambig)
    needParen = !needDisambig;
  else
    {
      needParen = prec > context.requiredPrec ||
        ((flags & BARE_LEFT) && gatherAt(si, 0) >= context.leftCapture &&
         domainKind(f, 0) == context.leftCaptureKind) ||
        ((flags & BARE_RIGHT) && gatherAt(si, arity - 1) >= context.rightCapture &&
         domainKind(f, arity - 1) == context.rightCaptureKind);
    }
  bool nestParens = false;
  if (si.symbolType.hasFlag(SymbolType::ASSOC))
    {
      if (PrintState::printFlag(PrintState::PF_PARENS))
        nestParens = true;
      else if (gatherAt(si, 1) < prec)
        nestParens = true;
      else if ((flags & BARE_LEFT) && (flags & BARE_RIGHT))
        nestParens = gatherAt(si, 0) >= prec;
    }
  if (needParen)
    put('(');
  push(t, si, colour, MIXFIX, argRangeKnown, Arguments(t));
  Frame& frame = stack.back();
  frame.needDisambig = needDisambig;
  frame.needParen = needParen;
  frame.nestParens = nestParens;
  if (!needDisambig)
    {
      frame.leftCapture = context.leftCapture;
      frame.leftCaptureKind = context.leftCaptureKind;
      frame.rightCapture = context.rightCapture;
      frame.rightCaptureKind = context.rightCaptureKind;
    }
}

template<typename Node>
typename MixfixModule::Printer<Node>::Context
MixfixModule::Printer<Node>::beforeArgument(Frame& f)
{
  Context c{PREFIX_GATHER, NO_BOUND, nullptr, NO_BOUND, nullptr, f.argRangeKnown};
  switch (f.mode)
    {
    case ITERATED:
      break;
    case PREFIX:
      if (f.i >= f.arity - 1 && f.more && !PrintState::printFlag(PrintState::PF_FLAT))
        {
          const char* name = Token::name(f.node->symbol()->id());
          writePrefixName(*f.info, [&] { put(name); });
          put('(');
          ++f.nesting;
        }
      break;
    case MIXFIX:
      {
        const SymbolInfo& si = *f.info;
        f.pos = writeSyntaxUntilArgument(si, f.pos, f.colour);
        if (f.i == f.arity - 1 && f.more)
          {
            if (f.nestParens)
              put('(');
            f.i = 0;
            f.pos = writeSyntaxUntilArgument(si, 0, f.colour);
            ++f.repeats;
          }
        Symbol* symbol = f.node->symbol();
        if (f.i == 0 && (si.internalFlags & BARE_LEFT))
          {
            if (!f.needParen)
              {
                c.leftCapture = f.leftCapture;
                c.leftCaptureKind = f.leftCaptureKind;
              }
            c.rightCapture = si.prec;
            c.rightCaptureKind = domainKind(symbol, 0);
          }
        else if ((si.internalFlags & BARE_RIGHT) && !f.more)
          {
            c.leftCapture = si.prec;
            c.leftCaptureKind = domainKind(symbol, f.arity - 1);
            if (!f.needParen)
              {
                c.rightCapture = f.rightCapture;
                c.rightCaptureKind = f.rightCaptureKind;
              }
          }
        c.requiredPrec = gatherAt(si, f.i);
        break;
      }
    }
  return c;
}

template<typename Node>
void
MixfixModule::Printer<Node>::afterArgument(Frame& f)
{
  if (f.mode == PREFIX && f.more)
    put(", ");
  ++f.i;
}

template<typename Node>
void
MixfixModule::Printer<Node>::finish(Frame& f)
{
  switch (f.mode)
    {
    case ITERATED:
      put(')');
      return;
    case PREFIX:
      for (int j = 0; j < f.nesting; ++j)
        {
          if (PrintState::interrupted())
            {
              aborted = true;
              return;
            }
          put(')');
        }
      break;
    case MIXFIX:
      writeSyntaxTail(*f.info, f.pos, f.repeats, f.nestParens, f.colour);
      if (PrintState::interrupted())
        {
          aborted = true;
          return;
        }
      if (f.needParen)
        put(')');
      break;
    }
  closeDisambiguation(f.node, f.needDisambig);
}

template<typename Node>
int
MixfixModule::Printer<Node>::writeSyntaxUntilArgument(const SymbolInfo& si, int pos, const char* colour)
{
  bool formatOn = !si.format.empty() && PrintState::printFlag(PrintState::PF_FORMAT);
  bool prevSpecial = (pos == 0);
  int nrTokens = si.syntaxTokens.length();
  int j = pos;
  for (; j < nrTokens && si.syntaxTokens[j] != underscore; ++j)
    prevSpecial = writeSyntaxPiece(si, j, formatOn, prevSpecial, colour);
  if (j < nrTokens)
    {
      bool spaced = formatOn && applyFormatWord(stream(), si.format[j]);
      if (!(prevSpecial || spaced))
        put(' ');
    }
  return j + 1;
}

template<typename Node>
void
MixfixModule::Printer<Node>::writeSyntaxTail(const SymbolInfo& si,
                                             int pos,
                                             int repeats,
                                             bool parenBetween,
                                             const char* colour)
{
  if (PrintState::interrupted())
    return;
  bool formatOn = !si.format.empty() && PrintState::printFlag(PrintState::PF_FORMAT);
  int nrTokens = si.syntaxTokens.length();
  for (int r = 0; r < repeats; ++r)
    {
      bool prevSpecial = (pos == 0);
      for (int j = pos; j < nrTokens; ++j)
        prevSpecial = writeSyntaxPiece(si, j, formatOn, prevSpecial, colour);
      if (formatOn)
        applyFormatWord(stream(), si.format[nrTokens]);
      if (r + 1 < repeats)
        {
          if (parenBetween)
            put(')');
          if (PrintState::interrupted())
            return;
        }
    }
}

// Token j of the syntax after its format word and, unless a special token
// or a format word that spaced stands next to it, a blank; answers whether
// the token is special.
template<typename Node>
inline bool
MixfixModule::Printer<Node>::writeSyntaxPiece(const SymbolInfo& si,
                                              int j,
                                              bool formatOn,
                                              bool prevSpecial,
                                              const char* colour)
{
  int code = si.syntaxTokens[j];
  bool spaced = formatOn && applyFormatWord(stream(), si.format[j]);
  bool special = isSpecialToken(code);
  if (!(prevSpecial || special || spaced))
    put(' ');
  writeSyntaxToken(code, colour);
  return special;
}

template<typename Node>
inline void
MixfixModule::Printer<Node>::writeSyntaxToken(int code, const char* colour)
{
  if (colour != nullptr)
    put(colour), put(Token::name(code)), put(resetSequence());
  else
    put(Token::name(code));
}

template<typename Node>
template<typename WriteName>
void
MixfixModule::Printer<Node>::writePrefixName(const SymbolInfo& si, WriteName writeName)
{
  if (si.format.length() == 2 && PrintState::printFlag(PrintState::PF_FORMAT))
    {
      applyFormatWord(stream(), si.format[0]);
      writeName();
      applyFormatWord(stream(), si.format[1]);
    }
  else
    writeName();
}

template<typename Node>
void
MixfixModule::Printer<Node>::closeDisambiguation(Node t, bool needDisambig, const char* colour)
{
  if (colour != nullptr)
    put(resetSequence());
  if (needDisambig)
    {
      put(").");
      printSort(stream(), representativeSortOf(t));
    }
}

template<typename Node>
void
MixfixModule::Printer<Node>::writeLiteralText(Node t, bool annotate, const char* colour)
{
  if (annotate)
    put('(');
  if (colour != nullptr)
    put(colour);
  put(literalText.data(), literalText.size());
  // Only the dag printer resets a literal's colour.
  closeDisambiguation(t, annotate, isDag ? colour : nullptr);
}

template<typename Node>
void
MixfixModule::Printer<Node>::writeLiteralValue(Node t,
                                               LiteralForm form,
                                               const Literal& value,
                                               bool rangeKnown,
                                               const char* colour)
{
  bool integerSort = form == LiteralForm::SMT_NUMBER && module.hasSMT_IntegerRange(t->symbol());
  literalText.clear();
  ::appendLiteralText(literalText, form, value, integerSort);
  bool annotate = !rangeKnown && module.literalNeedsAnnotation(form, value, literalText, integerSort);
  writeLiteralText(t, annotate, colour);
}

// Numerals belong to iterated successors: writeIterated writes them.
template<typename Node>
bool
MixfixModule::Printer<Node>::writeLiteral(Node t, const LiteralSupport& support, bool rangeKnown, const char* colour)
{
  switch (support.form)
    {
    case LiteralForm::NATURAL:
      return false;
    case LiteralForm::NEGATIVE:
      if (!PrintState::printFlag(PrintState::PF_NUMBER))
        return false;
      break;
    case LiteralForm::RATIONAL:
      if (!PrintState::printFlag(PrintState::PF_RAT))
        return false;
      break;
    default:
      break;
    }
  Literal value;
  if (!readLiteral(support, t, value))
    return false;
  writeLiteralValue(t, support.form, value, rangeKnown, colour);
  return true;
}

template<typename Node>
bool
MixfixModule::Printer<Node>::writeIterated(Node t, const SymbolInfo& si, bool rangeKnown, const char* colour)
{
  const SymbolClass& c = *si.symbolClass;
  if (c.literal != nullptr && c.literal->form == LiteralForm::NATURAL && PrintState::printFlag(PrintState::PF_NUMBER))
    {
      Literal value;
      if (readLiteral(*c.literal, t, value))
        {
          writeLiteralValue(t, LiteralForm::NATURAL, value, rangeKnown, colour);
          return true;
        }
    }
  if (c.iterated == nullptr)
    return false;
  const mpz_class& exponent = iteratedExponent(*c.iterated, t);
  if (exponent <= 1)
    return false;
  const char* name = Token::name(t->symbol()->id());
  if (colour != nullptr)
    put(colour), put(name), put('^'), stream() << exponent, put(resetSequence());
  else
    writePrefixName(si, [&] { put(name), put('^'), stream() << exponent; });
  if constexpr (isDag)
    {
      if (PrintState::printFlag(PrintState::PF_COLOR))
        coloring->enterOperator(t);
    }
  put('(');
  push(t, si, colour, ITERATED, rangeKnown, Arguments(t));
  return true;
}

template<typename Node>
void
MixfixModule::Printer<Node>::writeVariable(Node t, bool rangeKnown, const char* colour)
{
  const Sort* sort = t->symbol()->getOpDeclarations()[0].getDomainAndRange()[0];
  int name = variableNameOf(t);
  bool annotate = !rangeKnown && module.variableLikeConstants.count({name, sort->id()}) != 0;
  if (annotate)
    put('(');
  if (colour != nullptr)
    put(colour);
  module.writeVariableName(stream(), name, sort);
  closeDisambiguation(t, annotate, isDag ? colour : nullptr);
}

// Whether the literal must carry its sort to be read back as it was: when
// the module has literals of its form in more than one kind, or a constant
// of the same look.
bool
MixfixModule::literalNeedsAnnotation(LiteralForm form,
                                     const Literal& value,
                                     const std::string& text,
                                     bool integerSort) const
{
  switch (form)
    {
    case LiteralForm::NATURAL:
      return succKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
    case LiteralForm::NEGATIVE:
      return minusKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
    case LiteralForm::RATIONAL:
      return divisionKindSet.size() > 1 || rationalLikeConstants.count({value.integer, value.denominator}) != 0;
    case LiteralForm::FLOAT:
      return floatSymbolByKind.size() > 1 || floatLikeConstants.count(value.real) != 0;
    case LiteralForm::STRING:
      return stringSymbolByKind.size() > 1 || stringLikeConstants.count(text) != 0;
    case LiteralForm::QUOTED_IDENTIFIER:
      return qidSymbolByKind.size() > 1 || qidLikeConstants.count(value.code) != 0;
    case LiteralForm::SMT_NUMBER:
      if (integerSort)
        return succKindSet.size() > 1 || integerLikeConstants.count(value.integer) != 0;
      return divisionKindSet.size() > 1 || rationalLikeConstants.count({value.integer, value.denominator}) != 0;
    }
  return false;
}

bool
MixfixModule::hasSMT_IntegerRange(const Symbol* symbol) const
{
  const Sort* range = symbol->getOpDeclarations()[0].getRange();
  return const_cast<MixfixModule*>(this)->getSMT_Info().getType(range) == SMT_Info::INTEGER;
}

void
MixfixModule::appendLiteralText(std::string& text, const Symbol* symbol, LiteralForm form, const Literal& value) const
{
  ::appendLiteralText(text, form, value, form == LiteralForm::SMT_NUMBER && hasSMT_IntegerRange(symbol));
}

void
MixfixModule::writeVariableName(std::ostream& s, int nameCode, const Sort* sort) const
{
  if (nameCode & FLAGGED_VARIABLE)
    {
      s << "(flagged)";
      nameCode &= ~FLAGGED_VARIABLE;
    }
  s << Token::name(nameCode);
  if (PrintState::printFlag(PrintState::PF_ALIASES))
    {
      auto i = aliasToSort.find(nameCode);
      if (i != aliasToSort.end() && i->second == sort)
        return;
    }
  s << ':';
  printSort(s, sort);
}

void
MixfixModule::prettyPrint(std::ostream& s,
                          const Term* term,
                          int requiredPrec,
                          int leftCapture,
                          const ConnectedComponent* leftCaptureKind,
                          int rightCapture,
                          const ConnectedComponent* rightCaptureKind,
                          bool rangeKnown) const
{
  Printer<const Term*> printer(*this, s, nullptr);
  printer.print(term, {requiredPrec, leftCapture, leftCaptureKind, rightCapture, rightCaptureKind, rangeKnown});
}

void
MixfixModule::prettyPrintDag(std::ostream& s,
                             ReductionColoring& coloring,
                             const DagNode* dagNode,
                             int requiredPrec,
                             int leftCapture,
                             const ConnectedComponent* leftCaptureKind,
                             int rightCapture,
                             const ConnectedComponent* rightCaptureKind,
                             bool rangeKnown) const
{
  Printer<const DagNode*> printer(*this, s, &coloring);
  printer.print(dagNode, {requiredPrec, leftCapture, leftCaptureKind, rightCapture, rightCaptureKind, rangeKnown});
}

void
MixfixModule::printTerm(std::ostream& s, const Term* term) const
{
  PrintState::formatIndentLevel = 0;
  prettyPrint(s, term, NO_BOUND, NO_BOUND, nullptr, NO_BOUND, nullptr, false);
  PrintState::finishTopLevel(s);
}

void
MixfixModule::printDag(std::ostream& s, const DagNode* dagNode) const
{
  if (dagNode == nullptr)
    {
      s << "(null DagNode*)";
      return;
    }
  PrintState::formatIndentLevel = 0;
  if (PrintState::printFlag(PrintState::PF_GRAPH))
    printGraphRepresentation(s, dagNode);
  else
    {
      ReductionColoring coloring;
      if (PrintState::printFlag(PrintState::PF_COLOR))
        {
          coloring.markReductionStatus(const_cast<DagNode*>(dagNode));
          coloring.someAncestorReduced = false;
          coloring.lastEnteredReduced = false;
        }
      prettyPrintDag(s, coloring, dagNode, NO_BOUND, NO_BOUND, nullptr, NO_BOUND, nullptr, false);
    }
  PrintState::finishTopLevel(s);
}
