# Unity builds (CMAKE_UNITY_BUILD, as the test script builds) compile a target's files in
# batches, each batch one compiler run: the headers are read once for the batch. Names local
# to a file (anonymous namespaces, file-level constants, a helper of the same name as a
# header's) then meet the other files' of its batch.
#
# The files below declare such a name that another file of their layer declares or reads
# from a header too. They are not left to the batches in file order, where they would
# meet the files that clash with them; each set below holds files whose names do not meet, and
# is compiled as one batch. A file added to a set, or a name added to a file of a set, that
# meets another's name fails that build with a redefinition or an ambiguous call naming both
# files: move the file to a set whose files do not have that name, or to a set of its own.
# Every set was checked with both compilers of the test script (clang and g++).
#
# The files of ORBEL_UNITY_ALONE compile on their own: the tests' main (in a batch it would come
# with the support library's other files into a program with a main of its own, the line
# simulation benchmark) and test files whose helpers clash with their program's other files.
set(ORBEL_UNITY_ALONE
  tests/filecommands/TwinFilesTest.cpp
  tests/make/LineChecksTest.cpp
  tests/projectfile/RepeatableRunTest.cpp
  tests/shell/ShortcutListTest.cpp
  tests/support/TestMain.cpp
)
list(TRANSFORM ORBEL_UNITY_ALONE PREPEND "${CMAKE_SOURCE_DIR}/")
# Source file properties belong to the folder that sets them: each folder that makes targets
# of these files calls this.
macro(orbel_unity_alone)
  set_source_files_properties(${ORBEL_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endmacro()

# orbel_unity_set(files...): the files, named from the top folder, are one batch of their layer.
set(ORBEL_UNITY_SETS 0)
macro(orbel_unity_set)
  math(EXPR ORBEL_UNITY_SETS "${ORBEL_UNITY_SETS} + 1")
  foreach(file ${ARGN})
    string(MAKE_C_IDENTIFIER "${CMAKE_SOURCE_DIR}/${file}" id)
    set(ORBEL_UNITY_SET_OF_${id} ${ORBEL_UNITY_SETS})
  endforeach()
endmacro()

orbel_unity_set(
  src/link/BarcodeReader.cpp
  src/model/installation/NewInstallation.cpp
  src/model/objects/clsPosition.cpp
  src/model/wiring/DefaultWiring.cpp
  src/shell/NumericInput.cpp
  src/shell/TipsBook.cpp)
orbel_unity_set(
  src/editors/PositionProperties.cpp
  src/emulator/ProgrammerDebugger.cpp
  src/link/InstructionEffects.cpp
  src/link/PortAssignment.cpp
  src/link/PortHost.cpp
  src/model/objects/clsModule.cpp)
orbel_unity_set(
  src/editors/PositionTimes.cpp
  src/emulator/CycleChart.cpp
  src/generator/LineSequenceCheck.cpp
  src/model/files/ProjectTextFile.cpp
  src/model/files/xml/ObjectXml.cpp
  src/shell/ReportText.cpp)
orbel_unity_set(
  src/generator/ProgramMenu.cpp
  src/model/files/ProjectXmlFile.cpp
  src/model/objects/SequenceSyntax.cpp
  src/records/HandOver.cpp
  src/records/VisitsList.cpp
  src/shell/ProjectSettings.cpp)
orbel_unity_set(
  src/generator/ChainSubroutines.cpp
  src/generator/LidsAndWaiting.cpp
  src/generator/TakeChoice.cpp
  src/records/LoggingDatabases.cpp)
orbel_unity_set(
  src/emulator/Simulation.cpp
  src/generator/BasketCodePrograms.cpp
  src/generator/ResourceNaming.cpp)
orbel_unity_set(
  src/generator/MakeDriver.cpp
  src/generator/ParticularSettings.cpp
  src/generator/RobotTravel.cpp
  src/model/objects/clsPanel.cpp
  src/platform/Prompter.cpp)
orbel_unity_set(
  src/emulator/EmulatedUnit.cpp
  src/generator/CoordinateCreation.cpp
  src/records/BasketRecord.cpp)
orbel_unity_set(
  src/editors/TreeEditing.cpp
  src/generator/CoordinateExchange.cpp
  src/generator/Destinations.cpp
  src/generator/MasterBasketsTable.cpp
  src/generator/PutSteps.cpp
  src/shell/GlobalSettings.cpp)
orbel_unity_set(
  src/generator/MovementChecks.cpp
  src/generator/TreatmentInfo.cpp
  src/link/InstrumentPolling.cpp
  src/records/DatabasePasswords.cpp
  src/records/Sessions.cpp)
orbel_unity_set(
  src/emulator/AccessorySimulation.cpp
  src/generator/MainRoutine.cpp
  src/generator/StartupPrograms.cpp
  src/link/InstrumentCommands.cpp)
orbel_unity_set(
  src/generator/ProgramCheck.cpp
  src/generator/ProgramFile.cpp
  src/generator/TakeSteps.cpp
  src/records/ProjectDatabase.cpp)
orbel_unity_set(
  src/emulator/LoggerControl.cpp
  src/generator/MovementProcedure.cpp
  src/model/files/Revisions.cpp
  src/model/objects/clsInstallation.cpp
  src/model/queries/IOLookups.cpp)
orbel_unity_set(
  src/link/windows/frmGreenLeaf.cpp
  src/records/windows/frmAnalyzer.cpp
  src/shell/windows/FormHelpers.cpp
  src/shell/windows/frmDesc.cpp
  src/shell/windows/frmTip.cpp)
orbel_unity_set(
  src/emulator/windows/frmSimulation.cpp
  src/generator/windows/frmSequence.cpp
  src/records/windows/BasketWindows.cpp
  src/shell/windows/frmStart.cpp)
orbel_unity_set(
  src/app/ModeFiles.cpp
  src/app/StartUp.cpp
  src/app/ValidationRuns.cpp)

# orbel_unity_batches(target): the target's files in batches of CMAKE_UNITY_BUILD_BATCH_SIZE
# (eight when unset) in file order, as CMake's own batches, apart from the files of the sets
# above, each set a batch of its own, and the files that compile alone.
function(orbel_unity_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(NOT size)
    set(size 8)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(n 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source IN_LIST ORBEL_UNITY_ALONE)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${source}" id)
    if(DEFINED ORBEL_UNITY_SET_OF_${id})
      set(group "set_${ORBEL_UNITY_SET_OF_${id}}")
    else()
      math(EXPR batch "${n} / ${size}")
      math(EXPR n "${n} + 1")
      set(group "batch_${batch}")
    endif()
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${target}_${group}")
  endforeach()
endfunction()
