# brevane_check_app_layers(<app folder> <result variable>)
#
# Keeps the App's includes running one way: shell -> features -> services -> core. Sets <result
# variable> to the list of offending includes, each as "file: include", empty when there are none:
# - nothing in core/ or platform/ includes a module of services/, features/, theme/, l10n/,
#   widgets/ or shell/, nor the root (app_root.h, app_bootstrap.h);
# - nothing in services/ includes features/, theme/, l10n/, widgets/ or shell/, nor the root;
# - nothing in widgets/, theme/ or l10n/ includes features/ or shell/, nor the root;
# - no feature includes the shell (shell/: the window, the navigation and the routes that build
#   every feature's screen), the root, nor another feature: what two features share lives below
#   them (services/, widgets/, l10n/), except the account session (features/auth), which every
#   feature may use. The same holds in QML: no feature's QML names a type that another feature
#   defines (a QML file of its folder, or a class of its headers registered with QML_ELEMENT or
#   QML_SINGLETON); the shell hands such a piece in instead (the home screen's inbox bell).
# Q_MOC_INCLUDE lines count as includes. Tests are not part of the App and are not checked.
#
# Run as a script (cmake -DAPP_DIR=<app folder> -P BrevaneAppLayers.cmake) it prints the
# offending includes and fails when there are any.
function(brevane_check_app_layers app_dir result_var)
  set(root_headers "app_root\\.h|app_bootstrap\\.h")
  set(rules
      "core|services/|features/|theme/|l10n/|widgets/|shell/|${root_headers}"
      "platform|services/|features/|theme/|l10n/|widgets/|shell/|${root_headers}"
      "services|features/|theme/|l10n/|widgets/|shell/|${root_headers}"
      "widgets|features/|shell/|${root_headers}"
      "theme|features/|shell/|${root_headers}"
      "l10n|features/|shell/|${root_headers}"
      "features|shell/|${root_headers}")
  set(offences "")
  foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar)
    string(SUBSTRING "${rule}" 0 ${bar} folder)
    math(EXPR rest "${bar} + 1")
    string(SUBSTRING "${rule}" ${rest} -1 forbidden)
    file(GLOB_RECURSE sources "${app_dir}/${folder}/*.h" "${app_dir}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" lines REGEX "^[ \t]*(#[ \t]*include|Q_MOC_INCLUDE)")
      foreach(line IN LISTS lines)
        if(line MATCHES "(#[ \t]*include[ \t]*|Q_MOC_INCLUDE\\()\"(${forbidden})")
          file(RELATIVE_PATH relative "${app_dir}" "${source}")
          string(STRIP "${line}" line)
          list(APPEND offences "${relative}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(GLOB features LIST_DIRECTORIES true RELATIVE "${app_dir}/features" "${app_dir}/features/*")
  foreach(feature IN LISTS features)
    if(NOT IS_DIRECTORY "${app_dir}/features/${feature}")
      continue()
    endif()
    file(GLOB_RECURSE sources "${app_dir}/features/${feature}/*.h"
         "${app_dir}/features/${feature}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" lines REGEX "^[ \t]*(#[ \t]*include|Q_MOC_INCLUDE)")
      foreach(line IN LISTS lines)
        if(line MATCHES "(#[ \t]*include[ \t]*|Q_MOC_INCLUDE\\()\"features/([^/\"]+)/"
           AND NOT CMAKE_MATCH_2 STREQUAL feature AND NOT CMAKE_MATCH_2 STREQUAL "auth")
          file(RELATIVE_PATH relative "${app_dir}" "${source}")
          string(STRIP "${line}" line)
          list(APPEND offences "${relative}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # QML: the types each feature defines, then every capitalised name in another feature's QML.
  foreach(feature IN LISTS features)
    if(NOT IS_DIRECTORY "${app_dir}/features/${feature}" OR feature STREQUAL "auth")
      continue()
    endif()
    file(GLOB_RECURSE qml_files "${app_dir}/features/${feature}/*.qml")
    foreach(qml IN LISTS qml_files)
      get_filename_component(type "${qml}" NAME_WE)
      set(owner_of_${type} "${feature}")
    endforeach()
    file(GLOB_RECURSE headers "${app_dir}/features/${feature}/*.h")
    foreach(header IN LISTS headers)
      file(READ "${header}" text)
      if(text MATCHES "QML_ELEMENT|QML_SINGLETON")
        string(REGEX MATCHALL "class[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[:{]" declarations "${text}")
        foreach(declaration IN LISTS declarations)
          string(REGEX REPLACE "class[ \t]+([A-Za-z0-9_]+).*" "\\1" type "${declaration}")
          set(owner_of_${type} "${feature}")
        endforeach()
      endif()
    endforeach()
  endforeach()
  foreach(feature IN LISTS features)
    file(GLOB_RECURSE qml_files "${app_dir}/features/${feature}/*.qml")
    foreach(qml IN LISTS qml_files)
      file(STRINGS "${qml}" lines)
      foreach(line IN LISTS lines)
        string(REGEX MATCHALL "[A-Z][A-Za-z0-9_]+" names "${line}")
        foreach(name IN LISTS names)
          if(DEFINED owner_of_${name} AND NOT owner_of_${name} STREQUAL feature)
            file(RELATIVE_PATH relative "${app_dir}" "${qml}")
            string(STRIP "${line}" line)
            list(APPEND offences "${relative}: ${line} (${name} is features/${owner_of_${name}}'s)")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${result_var} "${offences}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED APP_DIR)
  brevane_check_app_layers("${APP_DIR}" offences)
  if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "Includes and QML uses against the App's layering (shell -> features -> services -> core):\n  ${text}")
  endif()
  message(STATUS "The App's includes run one way.")
endif()
