// The walk that prints a term or a dag in its module's syntax, shared by
// the text printers and the printer into token codes: the choice of mixfix
// or prefix form, parentheses from precedences, gathers and captures,
// flattened associative operators, sort annotations, format words, colours
// and the literal forms of numbers, strings, quoted identifiers, variables
// and iterated operators are made here once; what each decision writes is
// the output's.
//
// An Output provides:
//   bool flag(unsigned printFlag)       the print flags it prints with
//   bool interrupted()                  stop at once (the user's Control-C)
//   open(), close()                     "(" and ")"
//   blank()                             the default spacing between tokens
//   separator()                         between prefix arguments
//   name(code), syntaxToken(code)       an operator's name; a syntax token
//   iteratedName(code, exponent)        name^exponent
//   bool formatWord(word)               applies a format word; whether it
//                                       wrote spacing
//   escape(text)                        a colour or the reset sequence
//   concealedArguments()                what stands for hidden arguments
//   sortAnnotation(sort)                ends a sort annotation
//   literal(symbol, form, value, text)  a literal's value; text is its
//                                       literal text
//   variable(name code, sort)           a variable
//   ANNOTATES_VARIABLES                 whether a variable that looks like
//                                       a constant gets a sort annotation
//   finish()                            the print is over
//
// The walk keeps its own stack of frames, one per operator node whose
// arguments are being written, so nesting depth costs heap, not machine
// stack. The interrupt switch is tested on entering every node and after
// every argument; once it is seen nothing more is written.
#ifndef QUIVE_MIXFIX_MIXFIX_MODULE_PRINTER_HH
#define QUIVE_MIXFIX_MIXFIX_MODULE_PRINTER_HH

#include <climits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/DagNode.hh"
#include "core/Symbol.hh"
#include "core/Term.hh"
#include "core/sorts/ConnectedComponent.hh"
#include "core/sorts/Sort.hh"
#include "core/variable/VariableDagNode.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/TermAttribute.hh"
#include "mixfix/LiteralText.hh"
#include "mixfix/MixfixModule.hh"
#include "mixfix/PrintState.hh"
#include "mixfix/ReductionColoring.hh"
#include "theories/free/FreeDagNode.hh"
#include "theories/free/FreeTerm.hh"

namespace mixfix_printer
{
// What the walk needs to know about the two kinds of node.
inline RawArgumentIterator*
argumentsOf(const Term* t)
{
  // The caller takes over the iterator; the walk deletes it when the node is done.
  return t->arguments();
}

inline RawDagArgumentIterator*
argumentsOf(const DagNode* d)
{
  // The cast is needed because arguments() is called on a non-const node; as with terms, the
  // caller owns the result.
  return const_cast<DagNode*>(d)->arguments();
}

// The arguments of a free node, read in place without an iterator; false
// for the other node classes.
inline bool
argumentArrayOf(const Term* t, const Term* const*& array, int& count)
{
  // The exact class is compared, so an instance of a class derived from FreeTerm goes through its
  // iterator instead. When the answer is false, array and count keep their old values.
  if (typeid(*t) != typeid(FreeTerm))
    return false;
  // The array belongs to the term, so it may be read only while the term lives and its argument
  // vector is unchanged.
  const Vector<Term*>& arguments = static_cast<const FreeTerm*>(t)->getArguments();
  array = arguments.begin();
  count = arguments.length();
  return true;
}

inline bool
argumentArrayOf(const DagNode* d, const DagNode* const*& array, int& count)
{
  if (!FreeDagNode::isFreeNode(d))
    return false;
  const FreeDagNode* f = static_cast<const FreeDagNode*>(d);
  count = f->getArity();
  array = f->argumentArray();
  return true;
}

inline int
variableNameOf(const Term* t)
{
  // The cast is unchecked: the caller must know from the symbol's type that this is a variable.
  return static_cast<const VariableTerm*>(t)->id();
}

inline int
variableNameOf(const DagNode* d)
{
  return static_cast<const VariableDagNode*>(d)->id();
}

// The sort a sort annotation names: the node's own sort when it has one,
// else the declared range sort of smallest positive index in the kind.
template<typename Node>
Sort*
representativeSortOf(Node node)
{
  const Vector<OpDeclaration>& declarations = node->symbol()->getOpDeclarations();
  // The first declaration supplies the kind, so it must have at least one declaration to work
  // from.
  ConnectedComponent* kind = declarations[0].getRange()->getKind();
  int index = node->getSortIndex();
  if (index > 0)
    return kind->getSort(index);
  // Declared ranges with indices 4 and 2 give sort 2. If no range has a positive index, best stays
  // INT_MAX and sort 1 of the kind is used.
  int best = INT_MAX;
  for (const OpDeclaration& d : declarations)
    {
      int i = d.getRange()->getIndexInKind();
      if (i > 0 && i < best)
        best = i;
    }
  return kind->getSort(best == INT_MAX ? 1 : best);
}

// The tokens next to which no blank is written.
inline bool
isSpecialToken(int code)
{
  return code == SharedTokens::leftParen || code == SharedTokens::rightParen || code == SharedTokens::leftBracket ||
    code == SharedTokens::rightBracket || code == SharedTokens::leftBrace || code == SharedTokens::rightBrace ||
    code == SharedTokens::comma;
}

inline const char*
resetSequence()
{
  return TermAttribute::escapeSequence(TermAttribute::RESET);
}

// argNr counts from 0. The first declaration stands for all of them, since just the kind is
// wanted, not the sort.
inline ConnectedComponent*
domainKind(const Symbol* symbol, int argNr)
{
  return symbol->getOpDeclarations()[0].getDomainAndRange()[argNr]->getKind();
}
}  // namespace mixfix_printer

template<typename Node, typename Output>
class MixfixModule::Printer
{
public:
  static constexpr bool isDag = std::is_same_v<Node, const DagNode*>;
  using ArgumentIterator = std::conditional_t<isDag, RawDagArgumentIterator, RawArgumentIterator>;

  // What an argument's surroundings demand of it. enter() weighs these against the node's own
  // syntax to decide on parentheses and annotation.
  struct Context
  {
    // The highest precedence that may be written here without parentheses.
    int requiredPrec;
    // Precedence of the operator that stands directly to the left and might claim the start of
    // this node as its own argument. The capture counts only for the kind given with it, so a null
    // kind means no capture.
    int leftCapture;
    const ConnectedComponent* leftCaptureKind;
    int rightCapture;
    const ConnectedComponent* rightCaptureKind;
    // True when the surroundings already settle which of several readings is meant, so no sort
    // annotation is needed.
    bool rangeKnown;
  };

  Printer(const MixfixModule& module, Output& out, ReductionColoring* coloring)
    : module(module),
      out(out),
      coloring(coloring)
  {
  }

  ~Printer()
  {
    for (Frame* f = firstFrame; f != endFrame; ++f)
      delete f->args.iterator;
  }

  void print(Node root, const Context& context);

private:
  enum Mode
  {
    ITERATED,
    PREFIX,
    MIXFIX,
    // A prefix operator whose arguments are read in place and written as
    // name(a, ..., z) with nothing else around them: no colour, format
    // words, sort annotation or flattened arguments. Most of what large
    // results hold is of this kind, so it has a short path of its own.
    PLAIN
  };

  // The arguments of a node: read in place for free nodes, through the
  // node's iterator (owned here) otherwise.
  struct Arguments
  {
    // Borrowed from the node, never freed here.
    const Node* array = nullptr;
    int count = 0;
    int next = 0;
    // Null for free nodes. There is no destructor, because the struct is copied into a frame and
    // as the stack grows; whoever holds the last copy deletes the iterator.
    ArgumentIterator* iterator = nullptr;

    Arguments() = default;
    explicit Arguments(Node t)
    {
      if (!mixfix_printer::argumentArrayOf(t, array, count))
        iterator = mixfix_printer::argumentsOf(t);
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
    // Handed to the arguments as their rangeKnown.
    bool argRangeKnown;
    bool needDisambig;
    bool needParen;
    // Whether the repeated syntax of a flattened operator is nested in parentheses, as in "a + (b
    // + c)".
    bool nestParens;
    // Whether further arguments follow the one being written.
    bool more;
    // Set while an argument is under way, so that print() runs afterArgument() once control is
    // back at this frame.
    bool argumentWritten;
    int arity;
    // Argument position. In mixfix form it returns to 0 when the syntax is repeated; in prefix
    // form it keeps counting past the arity.
    int i;
    // Index of the next syntax token to write.
    int pos;
    // Copies of the syntax begun, each of which still needs its tail.
    int repeats;
    // Prefix parentheses still open, counting the first one.
    int nesting;
    // The node's own captures, as its leftmost and rightmost arguments see
    // them.
    int leftCapture;
    const ConnectedComponent* leftCaptureKind;
    int rightCapture;
    const ConnectedComponent* rightCaptureKind;
  };

  void enter(Node t, const Context& context);
  [[gnu::always_inline]] bool enterPlain(Node t, bool rangeKnown);
  Frame&
  newFrame()
  {
    if (endFrame == lastSlot)
      growStack();
    return *endFrame++;
  }
  [[gnu::noinline]] void growStack();
  Frame& top() { return endFrame[-1]; }
  Context beforeArgument(Frame& f);
  void afterArgument(Frame& f);
  void finish(Frame& f);
  void push(Node t, const SymbolInfo& si, const char* colour, Mode mode, bool argRangeKnown, const Arguments& args);

  bool needsDisambiguation(unsigned flags) const;
  // Whether the arguments' kinds are known from the node's, given whether
  // its own is known (from the context or its annotation).
  static bool
  argumentRangeKnown(unsigned flags, bool rangeKnown)
  {
    return !(flags & NAME_SHARED) || (rangeKnown && !(flags & SAME_RANGE_KIND));
  }
  const char* colourOf(Node t, const SymbolInfo& si) const;

  // Writers of literals and iterated operators; false when the node is not
  // theirs to write.
  bool writeIterated(Node t, const SymbolInfo& si, bool rangeKnown, const char* colour);
  void writeVariable(Node t, bool rangeKnown, const char* colour);
  bool writeLiteral(Node t, const LiteralSupport& support, bool rangeKnown, const char* colour);
  void writeLiteralValue(Node t, LiteralForm form, const Literal& value, bool rangeKnown, const char* colour);

  int writeSyntaxUntilArgument(const SymbolInfo& si, int pos, const char* colour);
  void writeSyntaxTail(const SymbolInfo& si, int pos, int repeats, bool parenBetween, const char* colour);
  bool writeSyntaxPiece(const SymbolInfo& si, int j, bool formatOn, bool prevSpecial, const char* colour);
  // The name is written by a callback, so plain and iterated names share the handling of format
  // words.
  template<typename WriteName>
  void writePrefixName(const SymbolInfo& si, WriteName writeName);
  void closeDisambiguation(Node t, bool needDisambig, const char* colour = nullptr);

  bool flag(unsigned printFlag) const { return out.flag(printFlag); }
  // Positions beyond the gather list admit any precedence.
  static int gatherAt(const SymbolInfo& si, int i) { return i < si.gather.length() ? si.gather[i] : ANY; }

  const MixfixModule& module;
  Output& out;
  ReductionColoring* coloring;
  // The frames in use run from firstFrame to endFrame; the slots beyond,
  // up to lastSlot, are kept for reuse, so a push writes only the fields
  // its mode reads.
  std::vector<Frame> stack;
  Frame* firstFrame = nullptr;
  Frame* endFrame = nullptr;
  Frame* lastSlot = nullptr;
  std::string literalText;
  bool aborted = false;
  // The print flags do not change while a print runs: read once.
  bool plainAllowed = false;
  bool mixfixOn = false;
  bool formatOn = false;
};

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::print(Node root, const Context& context)
{
  plainAllowed = !flag(PrintState::PF_COLOR) && !(isDag && flag(PrintState::PF_CONCEAL));
  mixfixOn = flag(PrintState::PF_MIXFIX);
  formatOn = flag(PrintState::PF_FORMAT);
  enter(root, context);
  while (!aborted && endFrame != firstFrame)
    {
      Frame& f = top();
      if (f.mode == PLAIN)
        {
          if (out.interrupted())
            {
              aborted = true;
              break;
            }
          int next = f.args.next;
          if (next == f.args.count)
            {
              out.close();
              --endFrame;
              continue;
            }
          if (next > 0)
            out.separator();
          f.args.next = next + 1;
          Node a = f.args.array[next];
          // The next argument is fetched while this one is written: the
          // spine of a long list is otherwise one cache miss per element.
          if (next + 1 < f.args.count)
            __builtin_prefetch(f.args.array[next + 1]);
          bool rangeKnown = f.argRangeKnown;
          // Either may push a frame, leaving f dangling.
          if (!enterPlain(a, rangeKnown))
            enter(a, Context{PREFIX_GATHER, NO_BOUND, nullptr, NO_BOUND, nullptr, rangeKnown});
          continue;
        }
      if (f.argumentWritten)
        {
          f.argumentWritten = false;
          if (out.interrupted())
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
      delete top().args.iterator;
      --endFrame;
    }
  out.finish();
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::growStack()
{
  std::size_t depth = endFrame - firstFrame;
  stack.resize(depth == 0 ? 16 : 2 * depth);
  firstFrame = stack.data();
  endFrame = firstFrame + depth;
  lastSlot = firstFrame + stack.size();
}

// Writes t when it is a constant or an operator of the PLAIN kind (pushing
// its frame); false, writing nothing, for every other node.
template<typename Node, typename Output>
inline bool
MixfixModule::Printer<Node, Output>::enterPlain(Node t, bool rangeKnown)
{
  const Symbol* symbol = t->symbol();
  const SymbolInfo& si = module.symbolInfoTable[symbol->getIndexWithinModule()];
  if (const SymbolClass* c = si.symbolClass)
    {
      if (si.symbolType.hasFlag(SymbolType::ITER) || c->literal != nullptr)
        return false;
    }
  int kind = si.symbolType.getKind();
  if (kind == SymbolType::VARIABLE || kind == SymbolType::SORT_TEST)
    return false;
  if ((mixfixOn && !si.syntaxTokens.empty()) || (formatOn && si.format.length() == 2))
    return false;
  unsigned flags = si.internalFlags;
  if (!rangeKnown && needsDisambiguation(flags))
    return false;
  const Node* array;
  int count;
  // More arguments than the arity are those of a flattened operator.
  if (!mixfix_printer::argumentArrayOf(t, array, count) || count != symbol->getArity())
    return false;
  out.name(symbol->id());
  if (count == 0)
    return true;
  out.open();
  Frame& f = newFrame();
  f.node = t;
  f.mode = PLAIN;
  f.args.array = array;
  f.args.count = count;
  f.args.next = 0;
  f.args.iterator = nullptr;
  f.argRangeKnown = argumentRangeKnown(flags, rangeKnown);
  return true;
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::push(Node t,
                                          const SymbolInfo& si,
                                          const char* colour,
                                          Mode mode,
                                          bool argRangeKnown,
                                          const Arguments& args)
{
  newFrame() = Frame{t,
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
                     nullptr};
}

// Null means no colour at all, and callers test for that. Dags are coloured by the state the
// colouring recorded for the node, terms by the type of their symbol.
template<typename Node, typename Output>
const char*
MixfixModule::Printer<Node, Output>::colourOf(Node t, const SymbolInfo& si) const
{
  if (!flag(PrintState::PF_COLOR))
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

// The first two flags make a name ambiguous in themselves. A name that looks like a literal is
// ambiguous only if the module has literals of that form: a constant looking like a string needs
// no annotation while stringSymbolByKind is empty. The first flag found decides.
template<typename Node, typename Output>
bool
MixfixModule::Printer<Node, Output>::needsDisambiguation(unsigned flags) const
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

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::enter(Node t, const Context& context)
{
  if (out.interrupted())
    {
      aborted = true;
      return;
    }
  if (plainAllowed && enterPlain(t, context.rangeKnown))
    return;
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
  bool argRangeKnown = argumentRangeKnown(flags, context.rangeKnown || needDisambig);
  if constexpr (isDag)
    {
      if (flag(PrintState::PF_COLOR))
        coloring->enterOperator(t);
    }
  if (needDisambig)
    out.open();

  bool mixfix = (flag(PrintState::PF_MIXFIX) && !si.syntaxTokens.empty()) || kind == SymbolType::SORT_TEST;
  bool concealed = false;
  if constexpr (isDag)
    concealed = kind != SymbolType::SORT_TEST && flag(PrintState::PF_CONCEAL) && PrintState::concealedSymbol(f);
  if (concealed)
    mixfix = false;

  if (!mixfix)
    {
      int name = f->id();
      if (colour != nullptr)
        {
          out.escape(colour);
          out.name(name);
          out.escape(mixfix_printer::resetSequence());
        }
      else
        writePrefixName(si, [&] { out.name(name); });
      Arguments args(t);
      if (!args.valid() || concealed)
        {
          if (args.valid())
            out.concealedArguments();
          delete args.iterator;
          closeDisambiguation(t, needDisambig);
          return;
        }
      out.open();
      push(t, si, colour, PREFIX, argRangeKnown, args);
      top().needDisambig = needDisambig;
      return;
    }

  int arity = f->getArity();
  int prec = si.prec;
  bool needParen;
  if (flag(PrintState::PF_PARENS) || needDisambig)
    needParen = !needDisambig;
  else
    {
      needParen = prec > context.requiredPrec ||
        ((flags & BARE_LEFT) && gatherAt(si, 0) >= context.leftCapture &&
         mixfix_printer::domainKind(f, 0) == context.leftCaptureKind) ||
        ((flags & BARE_RIGHT) && gatherAt(si, arity - 1) >= context.rightCapture &&
         mixfix_printer::domainKind(f, arity - 1) == context.rightCaptureKind);
    }
  bool nestParens = false;
  if (si.symbolType.hasFlag(SymbolType::ASSOC))
    {
      if (flag(PrintState::PF_PARENS))
        nestParens = true;
      else if (gatherAt(si, 1) < prec)
        nestParens = true;
      else if ((flags & BARE_LEFT) && (flags & BARE_RIGHT))
        nestParens = gatherAt(si, 0) >= prec;
    }
  if (needParen)
    out.open();
  push(t, si, colour, MIXFIX, argRangeKnown, Arguments(t));
  Frame& frame = top();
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

template<typename Node, typename Output>
typename MixfixModule::Printer<Node, Output>::Context
MixfixModule::Printer<Node, Output>::beforeArgument(Frame& f)
{
  Context c{PREFIX_GATHER, NO_BOUND, nullptr, NO_BOUND, nullptr, f.argRangeKnown};
  switch (f.mode)
    {
    case ITERATED:
    case PLAIN:  // never here: the walk's own loop writes its arguments
      break;
    case PREFIX:
      if (f.i >= f.arity - 1 && f.more && !flag(PrintState::PF_FLAT))
        {
          int name = f.node->symbol()->id();
          writePrefixName(*f.info, [&] { out.name(name); });
          out.open();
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
              out.open();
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
            c.rightCaptureKind = mixfix_printer::domainKind(symbol, 0);
          }
        else if ((si.internalFlags & BARE_RIGHT) && !f.more)
          {
            c.leftCapture = si.prec;
            c.leftCaptureKind = mixfix_printer::domainKind(symbol, f.arity - 1);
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

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::afterArgument(Frame& f)
{
  // The separator waits until the argument is complete, and none follows the last one.
  if (f.mode == PREFIX && f.more)
    out.separator();
  ++f.i;
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::finish(Frame& f)
{
  switch (f.mode)
    {
    case ITERATED:
    case PLAIN:  // never here: closed by the walk's own loop
      out.close();
      return;
    case PREFIX:
      for (int j = 0; j < f.nesting; ++j)
        {
          if (out.interrupted())
            {
              aborted = true;
              return;
            }
          out.close();
        }
      break;
    case MIXFIX:
      writeSyntaxTail(*f.info, f.pos, f.repeats, f.nestParens, f.colour);
      if (out.interrupted())
        {
          aborted = true;
          return;
        }
      if (f.needParen)
        out.close();
      break;
    }
  closeDisambiguation(f.node, f.needDisambig);
}

// Writes the tokens from pos up to the next argument place and answers the index after it. For _+_
// the call with 0 writes nothing and answers 1; the call with 1 writes "+" with a blank on both
// sides and answers 3.
template<typename Node, typename Output>
int
MixfixModule::Printer<Node, Output>::writeSyntaxUntilArgument(const SymbolInfo& si, int pos, const char* colour)
{
  bool formatOn = !si.format.empty() && flag(PrintState::PF_FORMAT);
  // Treating the start as special keeps a blank from being written before the first token.
  bool prevSpecial = (pos == 0);
  int nrTokens = si.syntaxTokens.length();
  int j = pos;
  for (; j < nrTokens && si.syntaxTokens[j] != underscore; ++j)
    prevSpecial = writeSyntaxPiece(si, j, formatOn, prevSpecial, colour);
  if (j < nrTokens)
    {
      // The argument place has a format word of its own, applied before the argument and replacing
      // the blank if it spaced.
      bool spaced = formatOn && out.formatWord(si.format[j]);
      if (!(prevSpecial || spaced))
        out.blank();
    }
  return j + 1;
}

// Writes what follows the last argument, once for each copy of the syntax, innermost first. An
// operator without arguments arrives with pos 0, so its whole syntax is written here.
template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::writeSyntaxTail(const SymbolInfo& si,
                                                     int pos,
                                                     int repeats,
                                                     bool parenBetween,
                                                     const char* colour)
{
  if (out.interrupted())
    return;
  bool formatOn = !si.format.empty() && flag(PrintState::PF_FORMAT);
  int nrTokens = si.syntaxTokens.length();
  for (int r = 0; r < repeats; ++r)
    {
      bool prevSpecial = (pos == 0);
      for (int j = pos; j < nrTokens; ++j)
        prevSpecial = writeSyntaxPiece(si, j, formatOn, prevSpecial, colour);
      // The format list needs one entry more than there are tokens; the extra word comes after the
      // whole syntax.
      if (formatOn)
        out.formatWord(si.format[nrTokens]);
      if (r + 1 < repeats)
        {
          // Closed between copies only, so the repeats - 1 parentheses opened in beforeArgument()
          // are matched exactly.
          if (parenBetween)
            out.close();
          if (out.interrupted())
            return;
        }
    }
}

// Token j of the syntax after its format word and, unless a special token
// or a format word that spaced stands next to it, a blank; answers whether
// the token is special.
template<typename Node, typename Output>
inline bool
MixfixModule::Printer<Node, Output>::writeSyntaxPiece(const SymbolInfo& si,
                                                      int j,
                                                      bool formatOn,
                                                      bool prevSpecial,
                                                      const char* colour)
{
  int code = si.syntaxTokens[j];
  bool spaced = formatOn && out.formatWord(si.format[j]);
  bool special = mixfix_printer::isSpecialToken(code);
  if (!(prevSpecial || special || spaced))
    out.blank();
  // The colour surrounds the token alone; the blank and the format word before it stay uncoloured.
  if (colour != nullptr)
    {
      out.escape(colour);
      out.syntaxToken(code);
      out.escape(mixfix_printer::resetSequence());
    }
  else
    out.syntaxToken(code);
  return special;
}

template<typename Node, typename Output>
template<typename WriteName>
void
MixfixModule::Printer<Node, Output>::writePrefixName(const SymbolInfo& si, WriteName writeName)
{
  // In prefix form the name counts as one token, so just a format of two words fits: one before it
  // and one after.
  if (si.format.length() == 2 && flag(PrintState::PF_FORMAT))
    {
      out.formatWord(si.format[0]);
      writeName();
      out.formatWord(si.format[1]);
    }
  else
    writeName();
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::closeDisambiguation(Node t, bool needDisambig, const char* colour)
{
  // The reset comes before the annotation, which is therefore written without the literal's
  // colour.
  if (colour != nullptr)
    out.escape(mixfix_printer::resetSequence());
  if (needDisambig)
    out.sortAnnotation(mixfix_printer::representativeSortOf(t));
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::writeLiteralValue(Node t,
                                                       LiteralForm form,
                                                       const Literal& value,
                                                       bool rangeKnown,
                                                       const char* colour)
{
  const Symbol* symbol = t->symbol();
  bool integerSort = form == LiteralForm::SMT_NUMBER && module.hasSMT_IntegerRange(symbol);
  // The text is appended, so the previous literal must be removed. It has to be complete before
  // the annotation test, which looks strings up by it.
  literalText.clear();
  ::appendLiteralText(literalText, form, value, integerSort);
  bool annotate = !rangeKnown && module.literalNeedsAnnotation(form, value, literalText, integerSort);
  if (annotate)
    out.open();
  if (colour != nullptr)
    out.escape(colour);
  out.literal(symbol, form, value, literalText);
  // Only the dag printer resets a literal's colour.
  closeDisambiguation(t, annotate, isDag ? colour : nullptr);
}

// Numerals belong to iterated successors: writeIterated writes them.
template<typename Node, typename Output>
bool
MixfixModule::Printer<Node, Output>::writeLiteral(Node t,
                                                  const LiteralSupport& support,
                                                  bool rangeKnown,
                                                  const char* colour)
{
  switch (support.form)
    {
    case LiteralForm::NATURAL:
      return false;
    case LiteralForm::NEGATIVE:
      // With the number flag off a negative number is written as an operator applied to its
      // argument; the rational flag does the same for fractions.
      if (!flag(PrintState::PF_NUMBER))
        return false;
      break;
    case LiteralForm::RATIONAL:
      if (!flag(PrintState::PF_RAT))
        return false;
      break;
    default:
      break;
    }
  Literal value;
  // The symbol can also head nodes that are no literal; those are left to the ordinary operator
  // form.
  if (!readLiteral(support, t, value))
    return false;
  writeLiteralValue(t, support.form, value, rangeKnown, colour);
  return true;
}

template<typename Node, typename Output>
bool
MixfixModule::Printer<Node, Output>::writeIterated(Node t, const SymbolInfo& si, bool rangeKnown, const char* colour)
{
  const SymbolClass& c = *si.symbolClass;
  // Tried before the exponent form, so that a natural number appears as its digits rather than as
  // name^n.
  if (c.literal != nullptr && c.literal->form == LiteralForm::NATURAL && flag(PrintState::PF_NUMBER))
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
  // A single application is written like any other operator; three of them on X give "s^3(X)".
  if (exponent <= 1)
    return false;
  int name = t->symbol()->id();
  if (colour != nullptr)
    {
      out.escape(colour);
      out.iteratedName(name, exponent);
      out.escape(mixfix_printer::resetSequence());
    }
  else
    writePrefixName(si, [&] { out.iteratedName(name, exponent); });
  // Reported only once this writer is committed to the node: after a false answer enter() reports
  // it instead.
  if constexpr (isDag)
    {
      if (flag(PrintState::PF_COLOR))
        coloring->enterOperator(t);
    }
  out.open();
  // The argument inherits the node's own rangeKnown, since no annotation is written at this level.
  push(t, si, colour, ITERATED, rangeKnown, Arguments(t));
  return true;
}

template<typename Node, typename Output>
void
MixfixModule::Printer<Node, Output>::writeVariable(Node t, bool rangeKnown, const char* colour)
{
  // A variable symbol takes no arguments, so entry 0 is its range, the variable's sort.
  const Sort* sort = t->symbol()->getOpDeclarations()[0].getDomainAndRange()[0];
  int name = mixfix_printer::variableNameOf(t);
  // Name and sort must both match: a constant looking like X:Nat does not affect X:Bool.
  bool annotate = Output::ANNOTATES_VARIABLES && !rangeKnown &&
    module.variableLikeConstants.count({name, sort->id()}) != 0;
  if (annotate)
    out.open();
  if (colour != nullptr)
    out.escape(colour);
  out.variable(name, sort);
  closeDisambiguation(t, annotate, isDag ? colour : nullptr);
}

#endif
