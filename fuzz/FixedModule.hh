// The module that the term harnesses parse and print in: mixfix syntax of
// every shape (infix, prefix, postfix, closed, juxtaposition), precedences
// and gathers both ways, associative, commutative and identity operators,
// overloading across sorts and kinds, and a format.
#ifndef QUIVE_FUZZ_FIXED_MODULE_HH
#define QUIVE_FUZZ_FIXED_MODULE_HH

namespace fuzz
{
inline const char fixedModuleText[] = R"(
fmod FIXED is
  sorts Nat NzNat Int List Set Pair Bool2 .
  subsort NzNat < Nat < Int .
  subsort Nat < List .
  subsort Nat < Set .
  op 0 : -> Nat [ctor] .
  op s_ : Nat -> NzNat [ctor iter] .
  op -_ : Int -> Int .
  op _! : Nat -> Nat [prec 10] .
  op _+_ : Int Int -> Int [assoc comm id: 0 prec 33] .
  op _*_ : Int Int -> Int [assoc comm prec 31] .
  op _-_ : Int Int -> Int [prec 33 gather (E e)] .
  op _^_ : Int Int -> Int [prec 29 gather (e E)] .
  op nil : -> List [ctor] .
  op __ : List List -> List [assoc id: nil ctor] .
  op empty : -> Set [ctor] .
  op _;_ : Set Set -> Set [assoc comm id: empty] .
  op _U_ : Set Set -> Set [comm] .
  op <_,_> : Int Int -> Pair [ctor] .
  op [_] : List -> Pair .
  op {_|_} : Set Set -> Set .
  op f : Int -> Int .
  op f : Int Int -> Int .
  op g : Int Int Int -> Int .
  op _::_ : Int List -> List [format (d r! o d)] .
  op if_then_else_fi : Bool2 Int Int -> Int [prec 50] .
  ops tt ff : -> Bool2 [ctor] .
  op _and_ : Bool2 Bool2 -> Bool2 [assoc comm prec 55] .
  op not_ : Bool2 -> Bool2 [prec 53] .
  op _==_ : Int Int -> Bool2 [prec 51] .
  op a : -> Nat .
  op a : -> List .
  op b : -> NzNat .
  op c : -> Set .
  vars N M : Nat .
  var I : Int .
  var L : List .
  var S : Set .
endfm
)";
}

#endif
