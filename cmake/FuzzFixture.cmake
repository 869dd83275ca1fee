# The set-up of the fuzz tests, run by ctest in the targets' folder (cmake -P): the corpus folders
# emptied, so every run starts from the seeds, and the scratch folders that runs ended by a finding
# left removed. A target's scratch folder found in place would be cleared by the target itself,
# and the work of clearing it would change what the process allocates, and with it the addresses
# that libFuzzer sees compared: the run would go another way.
file(REMOVE_RECURSE corpora)
file(GLOB entries LIST_DIRECTORIES true "*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND entry MATCHES "\\.[0-9]+$")
    file(REMOVE_RECURSE "${entry}")
  endif()
endforeach()
