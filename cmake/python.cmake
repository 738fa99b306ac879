# The build generates code with Python and the tests start it often. A version manager's shim
# (pyenv's, say) spends about a second finding the interpreter at every start, so the
# interpreter it leads to is looked up once here and used directly.
if(NOT DEFINED CACHE{Python3_EXECUTABLE})
  find_program(python_on_path NAMES python3 REQUIRED)
  execute_process(
    COMMAND ${python_on_path} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE python_itself OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(Python3_EXECUTABLE ${python_itself} CACHE FILEPATH "The Python interpreter itself, not a shim")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
