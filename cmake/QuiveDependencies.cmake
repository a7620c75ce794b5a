# Third-party libraries, all from Debian packages (scripts/install-deps).
find_package(PkgConfig QUIET)

find_path(GMP_INCLUDE_DIR gmpxx.h REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(GMPXX_LIBRARY gmpxx REQUIRED)
add_library(quive::gmp INTERFACE IMPORTED)
target_include_directories(quive::gmp INTERFACE ${GMP_INCLUDE_DIR})
target_link_libraries(quive::gmp INTERFACE ${GMPXX_LIBRARY} ${GMP_LIBRARY})

find_path(BDD_INCLUDE_DIR bdd.h REQUIRED)
find_library(BDD_LIBRARY bdd REQUIRED)
add_library(quive::bdd INTERFACE IMPORTED)
target_include_directories(quive::bdd INTERFACE ${BDD_INCLUDE_DIR})
target_link_libraries(quive::bdd INTERFACE ${BDD_LIBRARY})

find_path(TECLA_INCLUDE_DIR libtecla.h REQUIRED)
find_library(TECLA_LIBRARY tecla REQUIRED)
add_library(quive::tecla INTERFACE IMPORTED)
target_include_directories(quive::tecla INTERFACE ${TECLA_INCLUDE_DIR})
target_link_libraries(quive::tecla INTERFACE ${TECLA_LIBRARY})

find_path(SIGSEGV_INCLUDE_DIR sigsegv.h REQUIRED)
find_library(SIGSEGV_LIBRARY sigsegv REQUIRED)
add_library(quive::sigsegv INTERFACE IMPORTED)
target_include_directories(quive::sigsegv INTERFACE ${SIGSEGV_INCLUDE_DIR})
target_link_libraries(quive::sigsegv INTERFACE ${SIGSEGV_LIBRARY})

# The CVC4 solver behind check and smt-search. It is optional: without it
# (or with -DQUIVE_SMT=OFF) Quive is built without those two commands and
# says so when run. Its headers include CLN's, and CLN must be on the
# link line. QUIVE_HAVE_CVC4 (0 or 1) reaches every library through
# quive::cvc4.
option(QUIVE_SMT "Build check and smt-search on the CVC4 solver when it is installed" ON)
set(QUIVE_HAVE_CVC4 0)
add_library(quive::cvc4 INTERFACE IMPORTED)
if(QUIVE_SMT)
  find_path(CVC4_INCLUDE_DIR cvc4/cvc4.h)
  find_path(CLN_INCLUDE_DIR cln/rational.h)
  find_library(CVC4_LIBRARY cvc4)
  find_library(CLN_LIBRARY cln)
  if(CVC4_INCLUDE_DIR AND CLN_INCLUDE_DIR AND CVC4_LIBRARY AND CLN_LIBRARY)
    set(QUIVE_HAVE_CVC4 1)
    target_include_directories(quive::cvc4 INTERFACE ${CVC4_INCLUDE_DIR} ${CLN_INCLUDE_DIR})
    target_link_libraries(quive::cvc4 INTERFACE ${CVC4_LIBRARY} ${CLN_LIBRARY})
  else()
    message(STATUS "CVC4 (libcvc4-dev, libcln-dev) not found: building without check and smt-search")
  endif()
else()
  message(STATUS "QUIVE_SMT is off: building without check and smt-search")
endif()
target_compile_definitions(quive::cvc4 INTERFACE QUIVE_HAVE_CVC4=${QUIVE_HAVE_CVC4})

find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

if(QUIVE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUIVE_BENCH)
  find_package(benchmark REQUIRED)
endif()
