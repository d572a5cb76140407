# The libraries compile as unity sources too, a batch of files per
# translation unit: much of a library source's compile time is the standard
# and Qt headers it includes (about 3.5 s a desktop source spends on the Qt
# Widgets headers alone), so a batch parses them once instead of once a file.
# Precompiled headers were measured instead and do not pay with g++ 12: the
# .gch of the standard, Qt and GoogleTest headers is 75-176 MB, and loading
# it costs about as much system time as the parse it saves. A batch holds
# 16 files: against 8, the Release build (cold, ccache off, 2 cores) costs
# 979 CPU-s instead of 1192. The sources the benchmarks are sensitive to
# compile alone (below), so the benchmarks' hot functions are the same
# instructions with either batch size; what moves is where the linker
# places them, which shifts single benchmarks by a few per cent either way
# (the median over all of them by under 1 %).
set(VOQ_LIBRARY_UNITY_BATCH 16 CACHE STRING "Library sources per unity translation unit; 0 compiles each alone")

# Library sources whose file-local names (constants, helpers in an anonymous
# namespace) are also defined by another source of the same library: they
# compile alone. The list was found by compiling each library as a single
# unity source, so any batching of the rest builds. A new source whose
# file-local name clashes with another's shows as a redefinition error in
# the unity source that holds both: give the name a file-specific spelling,
# or add the source here. The sparse LU factorisation's sources compile
# alone too, each as its own translation unit: the code g++ makes of their
# inner loops (what it inlines) then does not depend on which other sources
# a batch puts beside them, so its benchmarks stay comparable. The property
# sources that bring a shared internal namespace in with a using-directive
# (the Helmholtz pair solvers' eos_pairs, the Martin-Hou pairs'
# martin_hou_detail, the plot lines' plot_lines) compile alone as well: in
# a unity source the directive would carry on into the files after them,
# and those namespaces hold the same short names (kT, kP, ErrorPending) as
# each other and as other sources' locals. The equation-of-state evaluation
# path of the high-accuracy fluids (the evaluator, the term and table sums,
# the saturation states, the state solve and the second group's models)
# compiles alone for the sparse LU's reason: batched, g++ inlined across
# these files differently and R125's (T, P) and (P, h) sweeps measured 7 %
# and 13 % slower; alone they run as before.
set(VOQ_LIBRARY_SOURCES_ALONE
  shell/library_menus shell/print_dlg shell/print_select_dlg solver/sparse_lu solver/sparse_lu_dense
  solver/sparse_lu_elimination solver/sparse_lu_ordering solver/sparse_lu_replay
  properties/helmholtz_pair_searches properties/helmholtz_pair_solvers properties/helmholtz_plot_lines
  properties/ideal_gas_plot_lines properties/martin_hou_pairs properties/martin_hou_pairs_caloric
  properties/martin_hou_plot_lines properties/moist_air_plot_lines properties/steam_plot_lines
  properties/helmholtz_evaluator properties/helmholtz_saturation properties/helmholtz_second_group
  properties/helmholtz_state properties/helmholtz_table_sums properties/helmholtz_terms)
foreach(alone IN LISTS VOQ_LIBRARY_SOURCES_ALONE)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/${alone}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
# The generated message table is one large array: nothing to share.
set_source_files_properties(${VOQ_MESSAGES_CPP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

function(voq_unity_library target)
  if(VOQ_LIBRARY_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VOQ_LIBRARY_UNITY_BATCH})
  endif()
endfunction()
